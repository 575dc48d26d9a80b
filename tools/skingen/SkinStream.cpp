// The built-in skin in the order of the built-in list, and its form stream: the resource
// module with the bitmap list (every picture) and an empty SVG list. The stream is built as a
// form tree here because the module's classes live in the library this program feeds; the
// library's tests read it into the module and check that it writes back byte for byte.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "SkinArt.h"
#include "SkinStream.h"
#include "platform/gfx/Resamplers.h"

namespace kv::skingen {

namespace {

// The 84 identifiers in the order of the built-in list.
const char* const kOrder[] = {
    "KvSkinCheckBox", "KvSkinButton", "KvSkinRadiobtn", "KvSkinDropdownMenu", "KvSkinFlatBtn",
    "KvSkinMsgIcon_Error", "KvSkinMsgIcon_Warn", "KvSkinMsgIcon_Info", "KvSkinMsgIcon_OK",
    "KvSkinMsgIcon_Question", "KvSkinBorderHot", "KvSkinBorderNormal", "KvSkinBtn_close", "KvSkinBtn_max",
    "KvSkinBtn_mini", "KvSkinBtn_restore", "KvSkinTips_close", "KvSkinSlider_dragBackground",
    "KvSkinPreview_bkg", "KvSkinSlider_Aio_light_bkg", "KvSkinPasswordchar", "KvSkinKeyboard",
    "KvSkinDrop_arrow_hot", "KvSkinDrop_arrow_normal", "KvSkinExpand_1", "KvSkinExpand_2",
    "KvSkinCancel_18_Normal", "KvSkinCancel_18_Hot", "KvSkinMenu_bk", "KvSkinMenu_hilight",
    "KvSkinMenu_sub_arrow", "KvSkinMenu_icon_check", "KvSkinMenu_icon_radio", "KvSkinTabDown",
    "KvSkinTabHover", "KvSkinTab_button_normal", "KvSkinTab_button_hot", "KvSkinTab_button_down",
    "KvSkinBar_base", "KvSkinBar_cur", "KvSkinScrollbar_bar_down", "KvSkinScrollbar_bar_highlight",
    "KvSkinScrollbar_bar_normal", "KvSkinScrollbar_bkg", "KvSkinScrollbar_arrowdown_normal",
    "KvSkinScrollbar_arrowup_normal", "KvSkinScrollbar_horz_bkg", "KvSkinScrollbar_horzbar_down",
    "KvSkinScrollbar_horzbar_highlight", "KvSkinScrollbar_horzbar_normal", "KvSkinScrollbar_arrowleft_normal",
    "KvSkinScrollbar_arrowright_normal", "KvSkinScrollbar_arrowdown_down", "KvSkinScrollbar_arrowdown_highlight",
    "KvSkinScrollbar_arrowleft_down", "KvSkinScrollbar_arrowleft_highlight", "KvSkinScrollbar_arrowright_down",
    "KvSkinScrollbar_arrowright_highlight", "KvSkinScrollbar_arrowup_down", "KvSkinScrollbar_arrowup_highlight",
    "KvSkinDrag_flag", "KvSkinSwitch_on", "KvSkinSwitch_off", "KvSkinMini_close_btn", "KvSkinColor_tabs",
    "KvSkinBrower_back", "KvSkinBrower_front", "KvSkinBrower_up", "KvSkinBrower_down", "KvSkinSearch_icon",
    "KvSkinCalendar_18_N", "KvSkinCalendar_18_H", "KvSkinSpin_normal_up", "KvSkinSpin_highlight_up",
    "KvSkinSpin_pushed_up", "KvSkinSpin_normal_down", "KvSkinSpin_highlight_down", "KvSkinSpin_pushed_down",
    "KvSkinToolbtn", "KvSkinCheckedCheckbox_18", "KvSkinCheckedCheckbox_h_18", "KvSkinUncheckedCheckbox_18",
    "KvSkinUncheckedCheckbox_h_18", "KvSkinSlides"};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "skingen: %s\n", what.c_str());
  std::exit(1);
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The Data block of a bitmap: width, height, then the pixels as little-endian $AARRGGBB.
std::vector<uint8_t> DataBlock(const TBitmap32& b) {
  std::vector<uint8_t> data;
  data.reserve(8 + 4 * static_cast<size_t>(b.Width()) * static_cast<size_t>(b.Height()));
  PutLE32(data, static_cast<uint32_t>(b.Width()));
  PutLE32(data, static_cast<uint32_t>(b.Height()));
  for (int i = 0; i < b.Width() * b.Height(); ++i) PutLE32(data, b.Bits()[i]);
  return data;
}

TPropNode Prop(std::string name, TStreamValue value) { return TPropNode{std::move(name), std::move(value), 0}; }

TCollectionItemNode ItemNode(const TSkinPicture& p) {
  TCollectionItemNode item;
  item.Props.push_back(Prop("ResID", TStreamValue::Str(Utf8ToString(p.ResID))));
  if (!p.Description.empty()) item.Props.push_back(Prop("Description", TStreamValue::Str(Utf8ToString(p.Description))));
  if (p.Bitmap->DrawMode() == dmBlend) item.Props.push_back(Prop("Bitmap.DrawMode", TStreamValue::Ident("dmBlend")));
  item.Props.push_back(Prop("Bitmap.ResamplerClassName", TStreamValue::Str(u"TNearestResampler")));
  item.Props.push_back(Prop("Bitmap.Data", TStreamValue::BinaryData(DataBlock(*p.Bitmap))));
  return item;
}

// A list on the designer's surface at (left, top).
TObjectNode ListNode(const char* cls, const char* name, const char* collection, std::vector<TCollectionItemNode> items,
                     int left, int top) {
  TObjectNode node;
  node.ClassName = cls;
  node.Name = name;
  node.Props.push_back(Prop(collection, TStreamValue::Collection(std::move(items))));
  node.Props.push_back(Prop("Left", TStreamValue::Integer(left)));
  node.Props.push_back(Prop("Top", TStreamValue::Integer(top)));
  return node;
}

}  // namespace

void Add(TSkinPictures& out, const std::string& resID, TOwned<TBitmap32> bitmap, TDrawMode mode,
         const std::string& description) {
  bitmap->SetDrawMode(mode);
  bitmap->SetCombineMode(cmBlend);
  out.push_back(TSkinPicture{resID, std::move(bitmap), description});
}

TSkinPictures DrawSkin() {
  TSkinPictures drawn;
  AddButtons(drawn);
  AddMarks(drawn);
  AddCaptionButtons(drawn);
  AddIcons(drawn);
  AddScrollBars(drawn);
  AddPanels(drawn);
  std::map<std::string, TSkinPicture*> byName;
  for (TSkinPicture& p : drawn)
    if (!byName.emplace(p.ResID, &p).second) Fail("drawn twice: " + p.ResID);
  if (byName.size() != std::size(kOrder)) Fail("not every picture of the list is drawn once");
  TSkinPictures ordered;
  for (const char* name : kOrder) {
    auto it = byName.find(name);
    if (it == byName.end()) Fail(std::string("not drawn: ") + name);
    ordered.push_back(std::move(*it->second));
  }
  return ordered;
}

TObjectNode SkinTree(const TSkinPictures& pictures) {
  std::vector<TCollectionItemNode> items;
  for (const TSkinPicture& p : pictures) items.push_back(ItemNode(p));
  TObjectNode root;
  root.ClassName = "TKvSkinResDM";
  root.Name = "KvSkinResDM";
  root.Children.push_back(ListNode("TKvSkinImageList", "KvSkinImageListMain", "Bitmaps", std::move(items), 151, 39));
  root.Children.push_back(ListNode("TKvSkinSvgImageList", "KvSkinImageListSvg", "Images", {}, 351, 39));
  return root;
}

std::string ByteArraySource(const std::vector<uint8_t>& bytes) {
  std::string out =
      "// Generated by tools/skingen: the built-in skin's form stream. Do not edit.\n"
      "#include \"resources/KvSkinResDMStream.h\"\n\n"
      "namespace kv::res {\n\n"
      "alignas(16) const uint8_t kKvSkinResDMStream[] = {\n";
  char cell[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%u,", static_cast<unsigned>(bytes[i]));
    out += cell;
    if (i % 24 == 23) out += '\n';
  }
  out += "};\nconst size_t kKvSkinResDMStreamSize = " + std::to_string(bytes.size()) + ";\n\n}  // namespace kv::res\n";
  return out;
}

}  // namespace kv::skingen
