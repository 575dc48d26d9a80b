// The registry's editing operations: add, replace, delete, backup, restore and grey.
#include "platform/gfx/Filters.h"
#include "platform/rtl/Stream.h"
#include "skin/uKvSkinResManager.h"

namespace kv {

int TKvSkinResManager::AddResToList(const TBitmap32& image, const String& resID, const String& description) {
  TKvSkinBitmapItem* item = FImageList->Bitmaps()->Add();
  item->SetResID(resID);
  item->SetDescription(description);
  item->SetBitmap(&image);
  const int index = item->Index();
  // The index is extended in place only when it covered every item before this add (one entry
  // fewer than the new count); otherwise IndexIn rebuilds it later.
  if (FMainIndex.size() + 1 == static_cast<size_t>(FImageList->Count())) {
    AddToIndex(FMainIndex, resID, index);
    // The stamp is recorded so that this add does not force a rebuild on the next miss.
    FMainStamp = FImageList->Bitmaps()->ChangeStamp();
  }
  DoImageChanged();
  return index;
}

int TKvSkinResManager::AddRes(const TBitmap32* image, const String& resID, const String& description) {
  // Without a main list or an image, nothing is added and -1 comes back.
  if (!FImageList || !image) return -1;
  return AddResToList(*image, resID, description);
}

int TKvSkinResManager::AddRes(const String& imageFileName, const String& resID, const String& description) {
  const String ext = UpperExtension(imageFileName);
  String id = resID;
  if (id.empty()) {
    const size_t slash = imageFileName.find_last_of(u"/\\");
    id = slash == String::npos ? imageFileName : imageFileName.substr(slash + 1);
    // With no identifier given, it is the file name without its folder and extension, matched
    // without regard to case: "C:\img\Ok.PNG" gives "Ok".
    const size_t at = UpperCase(id).find(ext);
    if (!ext.empty() && at != String::npos) id.erase(at, ext.size());
  }
  // SVG files go to the SVG list as text decoded from UTF-8.
  if (ext == u".SVG") {
    const std::vector<uint8_t> bytes = ReadFileBytes(imageFileName);
    return AddSvgRes(Utf8ToString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())), id,
                     description);
  }
  TKvSkinImage image;
  LoadKvImageFile(imageFileName, image);
  return AddRes(&image, id, description);
}

// The item keeps its picture object, so an image handed out for it stays valid and shows the
// new pixels.
int TKvSkinResManager::ReplaceRes(const String& destResID, const TBitmap32* image) {
  const int index = IndexOfRes(destResID);
  // A -1 here lets BackupImageByID tell "not present" apart and add the item instead.
  if (index < 0 || !image) return -1;
  TKvSkinBitmapItem* item = FImageList->Bitmaps()->Items(index);
  item->DisableCacheMode();
  item->Bitmap()->Assign(image);
  DoImageChanged();
  return index;
}

int TKvSkinResManager::ReplaceRes(const String& destResID, const String& imageFileName, const String& /*newResID*/,
                                  const String& /*newDescription*/) {
  // The identifier is checked before the file is loaded, so an unknown identifier never reads the
  // file.
  if (IndexOfRes(destResID) < 0) return -1;
  TKvSkinImage image;
  LoadKvImageFile(imageFileName, image);
  return ReplaceRes(destResID, &image);
}

// A run-time picture may have been handed out as well, so its removal moves the version too.
void TKvSkinResManager::Delete(const String& resID) {
  // The main list is searched first; the run-time list is tried only when the identifier is not
  // there.
  if (const int index = IndexOfRes(resID); index >= 0) {
    // The index is left alone: the count now differs, so the next IndexIn rebuilds it.
    FImageList->Bitmaps()->Delete(index);
    DoImageChanged();
    return;
  }
  RemoveResID_RunTime(resID);
}

void TKvSkinResManager::RemoveResID_RunTime(const String& resID) {
  const int index = IndexOfFileName_RunTime(resID);
  if (index < 0) return;
  FRunTimeImageList->Bitmaps()->Delete(index);
  DoImageChanged();
}

int TKvSkinResManager::AddSvgRes(const String& svgData, const String& resID, const String& description) {
  if (!FSvgImageList) return -1;
  TKvSvgBrush brush;
  brush.SetSource(svgData);
  const int index = FSvgImageList->AddSvg(resID, &brush, description);
  DoImageChanged();
  return index;
}

int TKvSkinResManager::ReplaceSvgRes(const String& destResID, const String& svgFileName, const String& /*newResID*/,
                                     const String& /*newDescription*/) {
  const int index = IndexOfSvgRes(destResID);
  if (index < 0) return -1;
  const std::vector<uint8_t> bytes = ReadFileBytes(svgFileName);
  FSvgImageList->Images()->Items(index)->SVGData()->SetSource(
      Utf8ToString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  // Rasters made from the old source are dropped, so the next GetImageByNameSvg rasterises the new
  // one.
  DropSvgRasters(destResID);
  DoImageChanged();
  return index;
}

void TKvSkinResManager::DeleteSvg(const String& resID) {
  const int index = IndexOfSvgRes(resID);
  if (index < 0) return;
  FSvgImageList->Images()->Delete(index);
  DropSvgRasters(resID);
  DoImageChanged();
}

// Rasters of an SVG item that changed or went away would otherwise still be served.
void TKvSkinResManager::DropSvgRasters(const String& resID) {
  // All four scales are covered because rasters are keyed per scale; ds100 gives the bare
  // identifier, the key used outside high-DPI mode.
  for (int s = ds100; s <= ds300; ++s) {
    const int index = IndexOfFileName_RunTime(IncludeDPIScaleText(Trim(resID), static_cast<TKvResDPIScale>(s)));
    // Each delete changes the count, so the next IndexIn call in this loop rebuilds the run-time
    // index.
    if (index >= 0) FRunTimeImageList->Bitmaps()->Delete(index);
  }
}

// --- backup, restore, grey

void TKvSkinResManager::BackupImageByID(const String& resID) {
  // Passing false backs up the base picture rather than a DPI variant.
  TKvSkinImage* image = GetImageByName(resID, false);
  if (!image) return;
  // "ICON" is backed up as "ICON_$Bak$"; an existing backup is overwritten, otherwise a new item
  // is added.
  const String backupID = Trim(resID) + kBackupSuffix;
  if (ReplaceRes(backupID, image) < 0) AddRes(image, backupID, String());
}

void TKvSkinResManager::RestoreImageByID(const String& resID, bool useDPIImage) {
  TKvSkinImage* image = GetImageByName(resID, useDPIImage);
  const int backup = IndexOfRes(Trim(resID) + kBackupSuffix);
  // Nothing happens unless both the image and its backup exist.
  if (!image || backup < 0) return;
  TKvSkinImage saved;
  saved.Assign(FImageList->Bitmap(backup));
  ReplaceRes(resID, &saved);
  // ReplaceRes writes the saved pixels into the main item of that identifier; assigning them to
  // the looked-up image as well covers the case where that image is a different object, such as a
  // variant or a run-time raster.
  image->Assign(&saved);
}

TKvSkinImage* TKvSkinResManager::MakeGrayscaleImageByID(const String& resID, bool useDPIImage) {
  TKvSkinImage* image = GetImageByName(resID, useDPIImage);
  if (!image) return nullptr;
  const int backup = IndexOfRes(Trim(resID) + kBackupSuffix);
  // The first call only saves the picture; later calls first put the saved picture back into the
  // main item, so greying works from the saved pixels and not from an already grey picture.
  if (backup < 0) {
    BackupImageByID(resID);
  } else {
    TKvSkinImage saved;
    saved.Assign(FImageList->Bitmap(backup));
    ReplaceRes(resID, &saved);
  }
  // The picture handed out is greyed in place.
  ApplyGrayscale(*image);
  return image;
}

}  // namespace kv
