// The configuration document, "Skin/Config.xml": UTF-8, elements only.
//
//   <KvSkinRes>                         root; its name is not checked when reading
//     <Config><Custom><Form>
//       <Style>0</Style>                0 colour, 1 picture
//       <FormBg>leaf.jpg</FormBg>       a file in "Skin/Custom/"
//       <DefaultSkinOrder>, <HitTestWidth>, <GradientHeight>, <TitleHeight>,
//       <TitlerColor>, <Color>          colours as signed 32-bit decimals
//       <FramWidth>, <HSB_H>, <HSB_S>, <HSB_B>
//     </Form></Custom></Config>
//   </KvSkinRes>
//
// The parser is pugixml with its default options: a document type declaration is skipped
// whole, so no DTD or external entity is ever read and entities it declares are not expanded
// (a reference to one stays as literal text). Nesting costs the parser no stack.
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

#include "platform/rtl/Numeric.h"
#include "skin/uKvSkinRes.h"

namespace kv {

namespace {

using TIntField = std::optional<int32_t> TKvSkinConfig::*;

// The numeric elements in the document's order; FormBg goes after the first.
struct TIntElement {
  const char* Name;
  TIntField Field;
};
constexpr TIntElement kStyle = {"Style", &TKvSkinConfig::Style};
constexpr TIntElement kAfterFormBg[] = {
    {"DefaultSkinOrder", &TKvSkinConfig::DefaultSkinOrder},
    {"HitTestWidth", &TKvSkinConfig::HitTestWidth},
    {"GradientHeight", &TKvSkinConfig::GradientHeight},
    {"TitleHeight", &TKvSkinConfig::TitleHeight},
    {"TitlerColor", &TKvSkinConfig::TitlerColor},
    {"Color", &TKvSkinConfig::Color},
    {"FramWidth", &TKvSkinConfig::FramWidth},
    {"HSB_H", &TKvSkinConfig::HSB_H},
    {"HSB_S", &TKvSkinConfig::HSB_S},
    {"HSB_B", &TKvSkinConfig::HSB_B},
};

std::optional<int32_t> IntOf(const pugi::xml_node& element) {
  if (!element) return std::nullopt;
  return TryStrToInt(Trim(Utf8ToString(element.text().get())));
}

// The part after the last separator of either kind; nothing when that is no file name (blank,
// "." or "..", or holding control characters, which also would not survive the trip through
// XML's line-end rules).
std::optional<String> BareFileName(const pugi::xml_node& element) {
  if (!element) return std::nullopt;
  const String text = Utf8ToString(element.text().get());
  const size_t slash = text.find_last_of(u"/\\");
  String name = slash == String::npos ? text : text.substr(slash + 1);
  if (Trim(name).empty() || name == u"." || name == u"..") return std::nullopt;
  if (std::any_of(name.begin(), name.end(), [](Char c) { return c < u' '; })) return std::nullopt;
  return name;
}

void AddValue(pugi::xml_node form, const char* name, const std::string& text) {
  form.append_child(name).text().set(text.c_str());
}

}  // namespace

std::optional<TKvSkinConfig> ReadKvSkinConfig(std::string_view xml) {
  if (xml.size() > kMaxSkinConfigSize) return std::nullopt;
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto)) return std::nullopt;
  const pugi::xml_node root = doc.document_element();
  if (!root) return std::nullopt;
  const pugi::xml_node form = root.child("Config").child("Custom").child("Form");
  TKvSkinConfig config;
  config.Style = IntOf(form.child(kStyle.Name));
  if (config.Style && *config.Style != ssColor && *config.Style != ssPicture) config.Style.reset();
  config.FormBg = BareFileName(form.child("FormBg"));
  for (const TIntElement& e : kAfterFormBg) config.*e.Field = IntOf(form.child(e.Name));
  return config;
}

std::string WriteKvSkinConfig(const TKvSkinConfig& config) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");
  pugi::xml_node form = doc.append_child("KvSkinRes").append_child("Config").append_child("Custom").append_child("Form");
  if (config.Style) AddValue(form, kStyle.Name, std::to_string(*config.Style));
  if (config.FormBg) AddValue(form, "FormBg", StringToUtf8(*config.FormBg));
  for (const TIntElement& e : kAfterFormBg)
    if (const std::optional<int32_t>& v = config.*e.Field) AddValue(form, e.Name, std::to_string(*v));
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace kv
