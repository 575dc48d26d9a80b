// kvskin skin: list, extract, edit and preview skin files, and export the built-in skin.
//
// A skin file is read whole into a resource module; a change is made on that module and
// written back in the form the file came in, through a temporary file that replaces the
// original only once it is complete. A failure at any point leaves the file as it was.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "Commands.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/Stream.h"
#include "skin/uKvRes.h"
#include "skin/uKvSkinFile.h"
#include "skin/uKvSkinResManager.h"
#include "skin/uKvSkinSvgLib.h"

namespace kv::tool {

namespace {

namespace fs = std::filesystem;

// Text records whether the file was in text form, so WriteSkin writes it back in the same form;
// Module owns the whole resource module.
struct TSkinFile {
  TOwned<TKvSkinResDM> Module;
  bool Text = false;
  TKvSkinImageList& Main() const { return *Module->KvSkinImageListMain(); }
};

[[noreturn]] void Invalid(const std::string& message) { throw Exception(message); }

// Rejecting a module without the main image list here lets every command call Main() without
// checking for null.
TSkinFile ReadSkin(const std::string& fileName) {
  const std::vector<uint8_t> bytes = ReadFileBytes(Utf8ToString(fileName));
  TSkinFile skin{ReadKvSkinModule(bytes), IsTextSkinStream(bytes)};
  if (!skin.Module->KvSkinImageListMain()) Invalid("the skin file has no KvSkinImageListMain");
  return skin;
}

// Complete in a temporary file next to the target, then renamed over it.
void WriteAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  // The temporary file sits next to the target so the rename replaces it in one step. On any
  // failure the temporary file is removed with its error ignored, so cleanup cannot hide the first
  // exception, which is then rethrown with the target untouched.
  const std::string temp = fileName + ".tmp";
  try {
    WriteFileBytes(Utf8ToString(temp), bytes);
    fs::rename(temp, fileName);
  } catch (...) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw;
  }
}

void WriteSkin(const std::string& fileName, const TSkinFile& skin) {
  std::vector<uint8_t> bytes = WriteKvSkinModule(skin.Module.get(), skin.Text);
  // If the new bytes fail to read back, the exception stops the write before the file is touched.
  ReadKvSkinModule(bytes);  // what is written must read back
  WriteAtomically(fileName, bytes);
}

// Trims both sides and compares without regard to case, so " btn " finds "BTN". Returns the first
// match, or -1 when there is none.
int IndexOf(const TKvSkinImageList& list, const std::string& id) {
  const String key = Trim(Utf8ToString(id));
  for (int i = 0; i < list.Count(); ++i)
    if (SameText(Trim(list.Bitmaps()->Items(i)->ResID()), key)) return i;
  return -1;
}

const char* DrawModeName(const TBitmap32& b) { return b.DrawMode() == dmBlend ? "blend" : "opaque"; }

// File names for identifiers: anything but letters, digits and "_-@." becomes '_'.
std::string SafeFileName(const String& id) {
  std::string name = StringToUtf8(id);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '@' && c != '.') c = '_';
  // Works byte by byte, so each byte of a multibyte UTF-8 character becomes '_'. A leading '_' is
  // added when the name is empty or starts with '.', so "a/b" gives "a_b" and ".x" gives "_.x",
  // and no hidden file or dot name is produced.
  return name.empty() || name[0] == '.' ? "_" + name : name;
}

int List(const std::string& file) {
  const TSkinFile skin = ReadSkin(file);
  for (int i = 0; i < skin.Main().Count(); ++i) {
    const TKvSkinBitmapItem& item = *skin.Main().Bitmaps()->Items(i);
    const TKvSkinImage& b = *item.Bitmap();
    std::printf("%s\t%d x %d\t%s\t%s\n", StringToUtf8(item.ResID()).c_str(), b.Width(), b.Height(), DrawModeName(b),
                StringToUtf8(item.Description()).c_str());
  }
  // The SVG list is optional; a skin without one lists only its bitmaps.
  if (const TKvSkinSvgImageList* svg = skin.Module->KvSkinImageListSvg())
    for (int i = 0; i < svg->Count(); ++i)
      std::printf("%s\tsvg\t-\t%s\n", StringToUtf8(svg->Images()->Items(i)->ResID()).c_str(),
                  StringToUtf8(svg->Images()->Items(i)->Description()).c_str());
  return kOk;
}

int Extract(const std::string& file, const std::string& dir) {
  const TSkinFile skin = ReadSkin(file);
  fs::create_directories(dir);
  for (int i = 0; i < skin.Main().Count(); ++i) {
    const TKvSkinBitmapItem& item = *skin.Main().Bitmaps()->Items(i);
    // Empty bitmaps produce no file.
    if (item.Bitmap()->Empty()) continue;
    const fs::path out = fs::path(dir) / (SafeFileName(item.ResID()) + ".png");
    TBitmap32 copy;
    copy.Assign(item.Bitmap());
    copy.SetDrawMode(dmBlend);  // PNGs keep the alpha whatever the draw mode
    copy.SaveToFile(Utf8ToString(out.string()));
  }
  return kOk;
}

// A picture file as a skin picture; SVG only when a rasteriser is linked.
void LoadPicture(const std::string& fileName, TKvSkinImage& image) {
  const String name = Utf8ToString(fileName);
  // The extension is compared in upper case, so ".svg" and ".SVG" both count as SVG; every other
  // extension goes to the ordinary image loader.
  if (UpperExtension(name) != u".SVG") return LoadKvImageFile(name, image);
  if (!HasSvgRasterizer()) Invalid("cannot add '" + fileName + "': this kvskin has no SVG renderer");
  if (!SvgFileToKvSkinImage(name, image, 1.0)) Invalid("cannot add '" + fileName + "': the SVG draws nothing");
}

int AddPicture(const std::string& file, const std::string& picture, const std::string& id, const std::string& text) {
  TSkinFile skin = ReadSkin(file);
  // The identifier is checked (empty, then duplicate) before any picture is loaded, so a bad
  // identifier fails without decoding the file.
  if (Trim(Utf8ToString(id)).empty()) Invalid("the identifier is empty");
  if (IndexOf(skin.Main(), id) >= 0) Invalid("an image named '" + id + "' already exists");
  TKvSkinImage image;
  LoadPicture(picture, image);
  // The new item is appended after all existing items.
  TKvSkinBitmapItem* item = skin.Main().Bitmaps()->Add();
  item->SetResID(Utf8ToString(id));
  item->SetDescription(Utf8ToString(text));
  item->Bitmap()->Assign(&image);
  WriteSkin(file, skin);
  return kOk;
}

int Replace(const std::string& file, const std::string& id, const std::string& picture) {
  TSkinFile skin = ReadSkin(file);
  const int index = IndexOf(skin.Main(), id);
  if (index < 0) Invalid("no image named '" + id + "'");
  TKvSkinImage image;
  LoadPicture(picture, image);
  skin.Main().Bitmaps()->Items(index)->Bitmap()->Assign(&image);
  WriteSkin(file, skin);
  return kOk;
}

int Delete(const std::string& file, const std::string& id) {
  TSkinFile skin = ReadSkin(file);
  const int index = IndexOf(skin.Main(), id);
  if (index < 0) Invalid("no image named '" + id + "'");
  skin.Main().Bitmaps()->Delete(index);
  WriteSkin(file, skin);
  return kOk;
}

int ExportBuiltin(const std::string& out) {
  // The embedded stream is written byte for byte, with no parse or read-back.
  const std::span<const uint8_t> stream = FindKvResource(kKvSkinResDMResource);
  WriteAtomically(out, std::vector<uint8_t>(stream.begin(), stream.end()));
  return kOk;
}

// --- the contact sheet

constexpr int kSheetWidth = 1280, kGap = 12, kLabelHeight = 16, kMinCellWidth = 196;

// Draws 6-pixel squares whose colour alternates by square index counted from r's corner, clipping
// the last row and column to r. For example, the square at (Left+6, Top) has index 1 and is grey.
void Checkerboard(TBitmap32& sheet, const TRect& r) {
  for (int y = r.Top; y < r.Bottom; y += 6)
    for (int x = r.Left; x < r.Right; x += 6)
      sheet.FillRectS(x, y, std::min(x + 6, r.Right), std::min(y + 6, r.Bottom),
                      ((x - r.Left) / 6 + (y - r.Top) / 6) % 2 ? Color32(0xE4, 0xE6, 0xEA) : Color32(0xFF, 0xFF, 0xFF));
}

struct TCell {
  const TKvSkinBitmapItem* Item;
  TRect Box;  // the picture's place on the sheet (zoomed)
};

// Shelves of cells: left to right, a new row when the sheet is full.
std::vector<TCell> LayOut(const std::vector<const TKvSkinBitmapItem*>& items, int zoom, int& height) {
  std::vector<TCell> cells;
  int x = kGap, y = kGap, rowHeight = 0;
  for (const TKvSkinBitmapItem* item : items) {
    const int w = item->Bitmap()->Width() * zoom, h = item->Bitmap()->Height() * zoom;
    const int cellWidth = std::max(w, kMinCellWidth);
    // A new row starts when the cell would pass the right margin, but never for the first cell of
    // a row, so a picture wider than the sheet still gets a row. At minimum width the cells start
    // at x = 12, 220, …, 1052, which gives six cells per row.
    if (x + cellWidth > kSheetWidth - kGap && x > kGap) x = kGap, y += rowHeight + kGap, rowHeight = 0;
    cells.push_back({item, Bounds(x, y, w, h)});
    x += cellWidth + kGap;
    // A row is tall enough for the tallest picture plus the label height and 4 pixels.
    rowHeight = std::max(rowHeight, h + kLabelHeight + 4);
  }
  // With no items this gives 12 + 0 + 12 = 24, the same as the 2 * kGap floor used for the sheet.
  height = y + rowHeight + kGap;
  return cells;
}

int Sheet(const std::string& file, const std::string& out, int zoom, const std::string& filter) {
  const TSkinFile skin = ReadSkin(file);
  std::vector<const TKvSkinBitmapItem*> items;
  for (int i = 0; i < skin.Main().Count(); ++i) {
    const TKvSkinBitmapItem* item = skin.Main().Bitmaps()->Items(i);
    // The filter is a substring match without regard to case; an empty filter is found in every
    // identifier, so all non-empty pictures are kept.
    if (!item->Bitmap()->Empty() && StringToUtf8(UpperCase(item->ResID())).find(StringToUtf8(UpperCase(Utf8ToString(filter)))) != std::string::npos)
      items.push_back(item);
  }
  int height = 0;
  const std::vector<TCell> cells = LayOut(items, zoom, height);
  TBitmap32 sheet(kSheetWidth, std::max(height, 2 * kGap));
  sheet.Clear(Color32(0xF7, 0xF8, 0xFA));
  TFont font;
  font.SetName(u"DejaVu Sans");
  font.SetSize(8);
  for (const TCell& c : cells) {
    Checkerboard(sheet, c.Box);
    TBitmap32 picture;
    picture.Assign(c.Item->Bitmap());
    picture.SetDrawMode(dmBlend);
    // The nearest resampler keeps zoomed pixels hard-edged rather than blended.
    picture.SetResamplerClassName(u"TNearestResampler");
    sheet.Draw(c.Box, picture.BoundsRect(), picture);
    // The label drops the first six characters of the identifier; the std::min makes shorter
    // identifiers give an empty label instead of throwing, so "abcdefgh" shows "gh".
    TextOut(sheet, c.Box.Left, c.Box.Bottom + 3, c.Item->ResID().substr(std::min<size_t>(6, c.Item->ResID().size())),
            font, Color32(0x30, 0x36, 0x40));
  }
  sheet.SaveToFile(Utf8ToString(out));
  return kOk;
}

// --- arguments

// The value after `name` in args (removing both); nullopt when absent.
std::optional<std::string> TakeOption(Args& args, const std::string& name) {
  // Takes only the first occurrence. When the name is the last argument, it has no value, so it
  // returns nullopt and leaves the name in args, which then fails the count check.
  const auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end() || it + 1 == args.end()) return std::nullopt;
  std::string value = *(it + 1);
  args.erase(it, it + 2);
  return value;
}

}  // namespace

int SkinCommand(const Args& input) {
  Args args = input;
  const std::string verb = args.empty() ? "" : args[0];
  if (verb == "add") {
    // "add" requires --id; --description defaults to empty. Both are removed before the count
    // check.
    const std::optional<std::string> id = TakeOption(args, "--id");
    const std::string text = TakeOption(args, "--description").value_or("");
    if (id && args.size() == 3) return AddPicture(args[1], args[2], *id, text);
  } else if (verb == "sheet") {
    // std::stoi throws on a value that is not a number; the range 1 to 8 is checked afterwards
    // together with the argument count.
    const int zoom = std::stoi(TakeOption(args, "--zoom").value_or("1"));
    const std::string filter = TakeOption(args, "--filter").value_or("");
    if (args.size() == 3 && zoom >= 1 && zoom <= 8) return Sheet(args[1], args[2], zoom, filter);
  } else if (verb == "list" && args.size() == 2) {
    return List(args[1]);
  } else if (verb == "extract" && args.size() == 3) {
    return Extract(args[1], args[2]);
  } else if (verb == "replace" && args.size() == 4) {
    return Replace(args[1], args[2], args[3]);
  } else if (verb == "delete" && args.size() == 3) {
    return Delete(args[1], args[2]);
  } else if (verb == "export-builtin" && args.size() == 2) {
    return ExportBuiltin(args[1]);
  }
  // Any verb or argument count not matched above falls through to usage.
  PrintUsage();
  return kUsage;
}

}  // namespace kv::tool
