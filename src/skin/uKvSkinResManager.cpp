// The registry: construction, the singleton, lookups and the identifier indices.
#include "skin/uKvSkinResManager.h"

#include <algorithm>

#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"
#include "skin/uKvSkinLinkResDM.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSkinResManager)

String gKvDesignBasePath;
String gKvInstallPath;

namespace {

// Created lazily by TKvSkinResManagerObj and released by FreeKvSkinResManagerObj.
TKvSkinResManager* gRegistry = nullptr;

// Stands in for the library's finalisation: the registry goes first, then the module.
struct TFinalizer {
  // The registry goes before the module because it holds pointers into the module's lists that it
  // does not own.
  ~TFinalizer() {
    FreeKvSkinResManagerObj();
    gKvDesignBasePath.clear();
    FreeKvSkinResDM();
  }
} gFinalizer;

// The lookup hook is installed at static initialisation, but the registry itself is only made on
// the first lookup.
const bool kLookupInstalled = (InstallKvSkinImageLookup(), true);

bool LooksLikeFile(const String& resID) { return resID.find_first_of(u"\\/.") != String::npos; }

std::u16string_view TrimmedView(std::u16string_view s) {
  while (!s.empty() && s.front() <= u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() <= u' ') s.remove_suffix(1);
  return s;
}

// The key of an identifier, into a buffer the caller keeps, so warm lookups allocate nothing.
void KeyInto(std::u16string_view resID, String& key) {
  const std::u16string_view t = TrimmedView(resID);
  // The upper-casing covers ASCII letters only, so " ok_btn " becomes "OK_BTN" while other letters
  // keep their case.
  key.assign(t.begin(), t.end());
  for (Char& c : key)
    if (c >= u'a' && c <= u'z') c = static_cast<Char>(c - u'a' + u'A');
}

}  // namespace

TKvSkinResManager* TKvSkinResManagerObj() {
  if (!gRegistry) {
    TKvSkinResDM* module = GetKvSkinResDM();
    // Without a module, the registry binds no lists: only file images and run-time images can then
    // be served.
    gRegistry = module ? new TKvSkinResManager(module->KvSkinImageListMain(), module->KvSkinImageListSvg())
                       : new TKvSkinResManager(nullptr, nullptr);
  }
  return gRegistry;
}

void FreeKvSkinResManagerObj() {
  if (gRegistry) FreeAndNil(gRegistry);
}

void InstallKvSkinImageLookup() {
  // The registry is fetched on every call, so a registry freed and made again is picked up.
  SetKvImageLookup([](const TKvResID& resID, bool useDPIImage) {
    return TKvSkinResManagerObj()->GetImageByName(resID, useDPIImage);
  });
}

// --- construction

TKvSkinResManager::TKvSkinResManager(TKvSkinImageList* imageList, TKvSkinSvgImageList* svgImageList)
    : FRunTimeImageList(new TKvSkinImageList(nullptr)) {
  // Run-time pictures are made because someone draws them now: caching would only copy them.
  FRunTimeImageList->SetAutoCacheMode(false);
  BindLists(imageList, svgImageList);
}

TKvSkinResManager::~TKvSkinResManager() = default;

void TKvSkinResManager::BindLists(TKvSkinImageList* imageList, TKvSkinSvgImageList* svgImageList) {
  FImageList = imageList;
  FSvgImageList = svgImageList;
  FMainIndex.clear();
  // With the old entries dropped and the stamp reset, the next lookup indexes the newly bound list
  // instead of trusting entries from the old one.
  FMainStamp = -1;
  if (FImageList) FImageList->EnableCacheMode();
  // Moves gResVersion, so images handed out from the previous lists count as stale.
  DoImageChanged();
}

// Every content change passes through here; it is virtual, so a subclass can react as well.
void TKvSkinResManager::DoImageChanged() { ++gResVersion; }

void TKvSkinResManager::BeginUpdate() {
  if (FImageList) FImageList->Bitmaps()->BeginUpdate();
}

void TKvSkinResManager::EndUpdate() {
  if (FImageList) FImageList->Bitmaps()->EndUpdate();
}

// --- the indices

String TKvSkinResManager::KeyOf(const String& resID) {
  String key;
  KeyInto(resID, key);
  return key;
}

void TKvSkinResManager::RebuildIndex(TIndex& index, const TKvSkinImageList& list) {
  index.clear();
  index.reserve(static_cast<size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) index.emplace_back(KeyOf(list.Bitmaps()->Items(i)->ResID()), i);
  // stable_sort keeps equal keys in item order, so lower_bound in Find returns the lowest index:
  // items "a" at 0 and "A" at 3 both key "A", and the lookup gives 0.
  std::stable_sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

int TKvSkinResManager::Find(const TIndex& index, const String& key) {
  const auto it = std::lower_bound(index.begin(), index.end(), key,
                                   [](const auto& entry, const String& k) { return entry.first < k; });
  return it != index.end() && it->first == key ? it->second : -1;
}

void TKvSkinResManager::AddToIndex(TIndex& index, const String& resID, int itemIndex) {
  std::pair<String, int> entry(KeyOf(resID), itemIndex);
  const auto it = std::upper_bound(index.begin(), index.end(), entry,
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
  index.insert(it, std::move(entry));
}

// The index remembers the collection's change stamp (in the slot past the entries' count
// check), so a miss rebuilds only when the collection changed since the index was built.
int TKvSkinResManager::IndexIn(TIndex& index, const TKvSkinImageList& list, const String& resID) {
  String& key = FKeyBuffer;
  KeyInto(resID, key);
  // An identifier made only of blanks never matches.
  if (key.empty()) return -1;
  TKvSkinBitmapCollection& items = *list.Bitmaps();
  // When the counts differ, items were added or removed since the index was built, so the code
  // goes straight to a rebuild.
  const bool sameCount = index.size() == static_cast<size_t>(items.Count());
  if (sameCount) {
    const int i = Find(index, key);
    // A hit is checked against the item's current identifier, because an item renamed without a
    // change in count still leaves its old key in the index.
    if (i >= 0 && i < items.Count() && SameText(TrimmedView(items.Items(i)->ResID()), key)) return i;
    // A miss is trusted only while the list's change stamp equals the one recorded at build time;
    // otherwise the index is rebuilt and searched again.
    if (i < 0 && (&index == &FMainIndex ? FMainStamp : FRunTimeStamp) == items.ChangeStamp()) return -1;
  }
  RebuildIndex(index, list);
  (&index == &FMainIndex ? FMainStamp : FRunTimeStamp) = items.ChangeStamp();
  return Find(index, key);
}

int TKvSkinResManager::IndexOfRes(const String& resID) {
  return FImageList ? IndexIn(FMainIndex, *FImageList, resID) : -1;
}

int TKvSkinResManager::IndexOfFileName_RunTime(const String& fileName) {
  return IndexIn(FRunTimeIndex, *FRunTimeImageList, fileName);
}

int TKvSkinResManager::IndexOfSvgRes(const String& resID) const {
  // The SVG list has no index here; its own search gets the trimmed identifier.
  return FSvgImageList ? FSvgImageList->FindByResID(Trim(resID)) : -1;
}

// --- lookups

String TKvSkinResManager::GetDPIScaleResID(const String& resID) const {
  // Outside high-DPI mode the key is the identifier unchanged, so rasters made then carry no
  // suffix.
  if (!AppIsHighDPIMode()) return resID;
  // For example, at a scale of 2.0 "ICON" becomes "ICON@DPI200".
  return IncludeDPIScaleText(resID, DPIScaleOfValue(GetDPIScaleValue(nullptr)));
}

TKvSkinImage* TKvSkinResManager::GetImageByName(const String& resID, bool useDPIImage) {
  const std::u16string_view trimmed = TrimmedView(resID);
  if (trimmed.empty()) return nullptr;
  // The original string is reused when trimming removed nothing, which avoids building a new
  // String.
  TKvSkinImage* result = trimmed.size() == resID.size() ? Lookup(resID, useDPIImage)
                                                        : Lookup(String(trimmed), useDPIImage);
  // The event fires even when nothing was found, and a handler may set or replace the result.
  OnGetImage(this, resID, result);
  return result;
}

// The lookup order of GetImageByName, for a trimmed identifier.
TKvSkinImage* TKvSkinResManager::Lookup(const String& id, bool useDPIImage) {
  // An identifier is treated as a path when it contains '\\', '/' or '.', for example "ok.png" or
  // "img/ok".
  const bool fileLike = LooksLikeFile(id);
  // A path is tried first relative to the current folder, or as given when it is absolute.
  TKvSkinImage* result = fileLike ? FindFileImage(id) : nullptr;
  // SVG items are searched before the bitmap list, so an SVG item hides a bitmap with the same
  // identifier.
  if (!result && FSvgImageList) result = GetImageByNameSvg(id, useDPIImage);
  if (!result) {
    int index = -1;
    // The DPI variant is tried only in high-DPI mode and when asked for; a -1 falls back to the
    // plain identifier.
    if (AppIsHighDPIMode() && useDPIImage) index = GetResIDByDPIScale(id);
    if (index < 0) index = IndexOfRes(id);
    // A hit in the main list returns at once, without reaching the folder search below.
    if (index >= 0) return FImageList->Bitmap(index);
  }
  if (result || !fileLike) return result;
  // The executable's folder comes first, then the design base path; an empty base is skipped
  // because the current folder was already tried in FindFileImage.
  for (const String& base : {ExecutableDir(), gKvDesignBasePath}) {
    if (base.empty()) continue;
    // CombineInside gives '' for absolute paths and for paths that climb out of the base, so those
    // are not opened here.
    const String path = CombineInside(base, id);
    if (!path.empty() && FileExists(path)) return GetImageByFileName(path);
  }
  return nullptr;
}

TKvSkinImage* TKvSkinResManager::FindFileImage(const String& resID) {
  const String path = CombineInside(String(), resID);
  return !path.empty() && FileExists(path) ? GetImageByFileName(path) : nullptr;
}

int TKvSkinResManager::GetResIDByDPIScale(const String& sourceResID) {
  const double s = GetDPIScaleValue(nullptr);
  const TKvResDPIScale scale = DPIScaleOfValue(s);
  // At 100 % no variant is needed; Lookup then falls back to IndexOfRes.
  if (scale == ds100) return -1;
  const String newResID = TrimDPIScaleText(sourceResID) + KvResDPIScaleToText(scale);
  // An existing variant for the current scale wins over making one.
  if (const int index = IndexOfRes(newResID); index >= 0) return index;
  // Goes down from the current scale to ds100, where the suffix is empty and the identifier itself
  // is the base.
  for (int j = scale; j >= ds100; --j) {
    const auto from = static_cast<TKvResDPIScale>(j);
    const int base = IndexOfRes(sourceResID + KvResDPIScaleToText(from));
    if (base < 0) continue;
    // A variant found on the way down is already enlarged by its own factor.
    TKvSkinImage source;
    source.Assign(FImageList->Bitmap(base));
    TKvSkinImage variant;
    // The factor accounts for the found variant's own scale: at s = 2.0 an "@DPI150" base is
    // enlarged by 2.0 / 1.5 = 1.33, while a ds100 base is enlarged by 2.0.
    ResizeBitmap32(&source, &variant, s / ScaleValueOf(from));
    FImageList->Bitmap(base)->CopyPropertiesTo(variant);
    // Set after CopyPropertiesTo, so the blend mode replaces the copied draw mode.
    variant.SetDrawMode(dmBlend);
    return AddRes(&variant, newResID, kAutoAddDescription);
  }
  return -1;
}

TKvSkinImage* TKvSkinResManager::GetImageByNameSvg(const String& resID, bool /*useDPIImage*/) {
  const String id = Trim(resID);
  if (id.empty() || !FSvgImageList) return nullptr;
  const int svgIndex = IndexOfSvgRes(id);
  if (svgIndex < 0) return nullptr;
  const String key = GetDPIScaleResID(id);
  // Rasters are cached in the run-time list under the identifier plus the DPI suffix, such as
  // "ICON@DPI150", so each scale is rasterised only once.
  if (const int index = IndexOfFileName_RunTime(key); index >= 0) return FRunTimeImageList->Bitmap(index);
  const double s = GetDPIScaleValue(nullptr);
  TKvSkinImage image;
  // Rasterised at the current scale but never below 1; when this fails, nothing is cached and the
  // result is nullptr.
  if (!SvgBrushToKvSkinImage(*FSvgImageList->Images()->Items(svgIndex)->SVGData(), image, 1.0, s > 1 ? s : 1.0))
    return nullptr;
  return FRunTimeImageList->Bitmap(AddRunTimeImage(key, image));
}

}  // namespace kv
