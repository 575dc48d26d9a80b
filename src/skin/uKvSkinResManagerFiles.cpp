// The registry and the file system: image files named by path, the design-time resource set
// and reloading the module.
#include <filesystem>

#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormTree.h"
#include "platform/rtl/Stream.h"
#include "skin/uGR32_PNG.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"
#include "skin/uKvSkinFile.h"
#include "skin/uKvSkinLinkResDM.h"
#include "skin/uKvSkinResManager.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const String& name) { return fs::path(StringToUtf8(name)); }
// generic_string gives '/' separators in the returned name.
String NameOf(const fs::path& path) { return Utf8ToString(path.generic_string()); }

}  // namespace

// --- paths

String UpperExtension(const String& fileName) {
  const size_t dot = fileName.find_last_of(u'.');
  const size_t slash = fileName.find_last_of(u"/\\");
  // Only a dot after the last separator counts: "a/b.png" gives ".PNG", while "dir.v2/file" gives
  // ''.
  if (dot == String::npos || (slash != String::npos && slash > dot)) return String();
  return UpperCase(fileName.substr(dot));
}

String ExecutableDir() {
  std::error_code ec;
  // The running program's path is read through the Linux /proc link; any error gives ''.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? String() : NameOf(exe.parent_path());
}

String CombineInside(const String& base, const String& relative) {
  String slashed = relative;
  for (Char& c : slashed)
    if (c == u'\\') c = u'/';
  const fs::path path = PathOf(slashed);
  // An absolute path is accepted only when there is no base.
  if (path.is_absolute()) return base.empty() ? NameOf(path) : String();
  const fs::path normal = path.lexically_normal();
  // lexically_normal folds "a/../b" into "b"; a result that still starts with "..", such as "../x"
  // or "a/../../x", is refused, and so is an empty one.
  if (normal.empty() || *normal.begin() == "..") return String();
  return base.empty() ? NameOf(normal) : NameOf(PathOf(base) / normal);
}

// --- image files

void LoadKvImageFile(const String& fileName, TKvSkinImage& image) {
  if (UpperExtension(fileName) == u".PNG") {
    TKvSkinImage loaded;
    bool alpha = false;
    // The PNG loader reports whether the file has transparency, and that picks dmBlend or
    // dmOpaque.
    LoadPNGintoBitmap32(loaded, fileName, alpha);
    loaded.SetDrawMode(alpha ? dmBlend : dmOpaque);
    image.Assign(&loaded);
    return;
  }
  image.LoadFromFile(fileName);
}

String TKvSkinResManager::RunTimeKeyOf(const String& fileName) const {
  if (!AppIsHighDPIMode()) return fileName;
  // In high-DPI mode the key carries the DPI suffix, so the same file is cached once for each
  // scale.
  return IncludeDPIScaleText(fileName, DPIScaleOfValue(GetDPIScaleValue(nullptr)));
}

int TKvSkinResManager::AddRunTimeImage(const String& key, const TKvSkinImage& image) {
  TKvSkinBitmapItem* item = FRunTimeImageList->Bitmaps()->Add();
  item->SetResID(key);
  item->SetBitmap(&image);
  item->Bitmap()->SetIsFromSVG(image.IsFromSVG());  // where the pixels came from does not travel with them
  return item->Index();
}

TKvSkinImage* TKvSkinResManager::GetImageByFileName(const String& fileName) {
  String key = RunTimeKeyOf(fileName);
  TKvSkinImage* result = nullptr;
  if (const int index = IndexOfFileName_RunTime(key); index >= 0) {
    result = FRunTimeImageList->Bitmap(index);
    // On a hit the key becomes the stored item's identifier, so OnGetImage sees that spelling.
    key = FRunTimeImageList->Bitmaps()->Items(index)->ResID();
  } else {
    const double s = GetDPIScaleValue(nullptr);
    TKvSkinImage image;
    bool loaded = true;
    if (UpperExtension(fileName) == u".SVG") {
      // SVG files are rasterised at the current scale, never below 1, and can report failure.
      loaded = SvgFileToKvSkinImage(fileName, image, s > 1 ? s : 1.0);
    } else {
      LoadKvImageFile(fileName, image);
      if (s > 1) {
        TKvSkinImage scaled;
        // Other files are loaded at their own size and then enlarged by the scale: a 16-pixel
        // image at 1.5 becomes 24 pixels.
        ResizeBitmap32(&image, &scaled, s);
        scaled.SetDrawMode(dmBlend);
        image.Assign(&scaled);
      }
    }
    // Nothing is cached when loading failed, and the result stays nullptr.
    if (loaded) result = FRunTimeImageList->Bitmap(AddRunTimeImage(key, image));
  }
  // The handler runs for hits and misses alike.
  OnGetImage(this, key, result);
  return result;
}

// --- the design-time resource set
//
// A text file holding the main list and then the SVG list, each as its own text form stream.
// Each list is cut out from its object line to the end of its collection ("end>") and given
// back its designer position, which is all the lists carry besides their items.

namespace {

std::vector<String> ReadLines(const String& fileName) {
  const std::vector<uint8_t> bytes = ReadFileBytes(fileName);
  const String text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  std::vector<String> lines;
  size_t start = 0;
  // The `<=` bound keeps text after the last '\n' as a line, so a file ending in '\n' yields a
  // final empty line and an empty file yields one empty line.
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == String::npos) end = text.size();
    String line = text.substr(start, end - start);
    // Drops the '\r' of a CRLF line ending.
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The lines from `first` to the first following "end>" (both compared trimmed); empty when
// either is missing.
std::vector<String> LinesBetween(const std::vector<String>& lines, const String& first) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (Trim(lines[i]) != first) continue;
    for (size_t j = i + 1; j < lines.size(); ++j)
      if (Trim(lines[j]) == u"end>") return std::vector<String>(lines.begin() + static_cast<ptrdiff_t>(i),
                                                                 lines.begin() + static_cast<ptrdiff_t>(j) + 1);
    // Only the first matching object line is used: if no "end>" follows it, the result is empty
    // even when the same line appears again later.
    break;
  }
  return {};
}

String DesignTimeResFile(const String& runTimeResFileName) {
  // An explicit file name wins; otherwise the file sits in gKvInstallPath, or in the executable's
  // folder when that is empty.
  if (!runTimeResFileName.empty()) return runTimeResFileName;
  const String dir = gKvInstallPath.empty() ? ExecutableDir() : gKvInstallPath;
  return NameOf(PathOf(dir) / PathOf(kDesignTimeResFileName));
}

}  // namespace

void TKvSkinResManager::WriteDesignTimeFile(const String& fileName) const {
  TMemoryStream m;
  // Each list is written as its own text form, main list first and then the SVG list.
  if (FImageList) WriteComponentText(m, FImageList);
  if (FSvgImageList) WriteComponentText(m, FSvgImageList);
  WriteFileBytes(fileName, m.Bytes());
}

void TKvSkinResManager::ReadDesignTimeList(TComponent* list, const std::vector<String>& lines,
                                           const String& objectLine, int left, int top) {
  std::vector<String> part = LinesBetween(lines, objectLine);
  if (!list || part.empty()) return;
  part.push_back(u"    Left = " + Utf8ToString(std::to_string(left)));
  part.push_back(u"    Top = " + Utf8ToString(std::to_string(top)));
  // The cut ends at the collection's "end>", so Left, Top and the object's closing "end" are added
  // here to make a complete object.
  part.push_back(u"  end");
  String text;
  for (const String& line : part) text += line + u"\r\n";
  try {
    TObjectNode tree = ReadTextForm(StringToUtf8(text));
    PruneUnknownProperties(tree);
    ReadComponentTree(tree, list);
  } catch (const Exception& e) {
    // Any failure while reading is raised again as EReadError with SInvalidSkinFile and the
    // original message.
    throw EReadError(Format(SInvalidSkinFile, {e.Message()}));
  }
}

void TKvSkinResManager::Refresh(const String& runTimeResFileName) {
  const String fileName = DesignTimeResFile(runTimeResFileName);
  if (!FileExists(fileName)) {
    try {
      WriteDesignTimeFile(fileName);
    } catch (const EStreamError&) {
      // An unwritable folder shows as the missing file below.
    }
  }
  if (!FileExists(fileName)) throw Exception(SNotFoundDesignTimeRes);
  const std::vector<String> lines = ReadLines(fileName);
  // These positions match the ones the module's constructor gives the lists.
  ReadDesignTimeList(FImageList, lines, u"object KvSkinImageListMain: TKvSkinImageList", 151, 39);
  ReadDesignTimeList(FSvgImageList, lines, u"object KvSkinImageListSvg: TKvSkinSvgImageList", 351, 39);
  FMainIndex.clear();
  // Reading replaced the main list's items, so the index is dropped and the next lookup rebuilds
  // it.
  FMainStamp = -1;
  DoImageChanged();
}

void TKvSkinResManager::ResetDefaultData() {
  if (!ExistsKvSkinResDM()) throw Exception(SKvSkinResDMNotAssigned);
  WriteDesignTimeFile(DesignTimeResFile(String()));
}

void TKvSkinResManager::Reload() {
  ReloadKvSkinResDM();
  TKvSkinResDM* module = GetKvSkinResDM();
  // The module was made again, so the old list pointers no longer belong to it and the registry is
  // bound to the new lists.
  BindLists(module->KvSkinImageListMain(), module->KvSkinImageListSvg());
}

}  // namespace kv
