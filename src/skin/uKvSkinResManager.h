// The skin resource registry: turns identifiers (TKvResID) into skin images. It serves the
// resource module's lists, DPI variants made on demand, image files named by path (loaded
// once into a run-time list) and rasterised SVG items, and carries the design-time editing
// operations. Every change of its contents moves gResVersion.
#pragma once

#include <utility>
#include <vector>

#include "platform/rtl/Events.h"
#include "skin/uKvSkinImageList.h"
#include "skin/uKvSkinSvgImageList.h"

namespace kv {

// --- identifier suffixes of DPI variants

enum TKvResDPIScale { ds100, ds150, ds200, ds300 };

// The 7 characters from the first "@DPI"; '' when there is none.
String GetDPIScaleTextFromResID(const String& resID);
// Exact comparison; anything unknown is ds100.
TKvResDPIScale TextToKvResDPIScale(const String& text);
TKvResDPIScale GetDPIScaleFromResID(const String& resID);
// The part before the first "@DPI".
String TrimDPIScaleText(const String& resID);
String KvResDPIScaleToText(TKvResDPIScale scale);
String IncludeDPIScaleText(const String& resID, TKvResDPIScale scale);
// The variant a scale (PPI / 96) selects: above 1 only, 125 % and 175 % give ds150.
TKvResDPIScale DPIScaleOfValue(double scale);
// The bytes the image takes in a form stream's Data block.
int64_t GetKvSkinImageBytes(const TBitmap32* image);

// --- globals

// The folder of the project being designed; empty at run time.
extern String gKvDesignBasePath;
// Where the default "KvSkinDesignTimeRes.tmp" lives; empty means the executable's folder.
extern String gKvInstallPath;

inline constexpr const char* SNotFoundDesignTimeRes = "Not found KvSkinDesignTimeRes.tmp file!";
inline constexpr const char* SKvSkinResDMNotAssigned = "KvSkinResDM is not assigned";
inline constexpr const char16_t* kDesignTimeResFileName = u"KvSkinDesignTimeRes.tmp";
inline constexpr const char16_t* kBackupSuffix = u"_$Bak$";
inline constexpr const char16_t* kAutoAddDescription = u"AutoAdd";

// (Sender, ResID, Image): called at the end of every lookup; may replace the image.
using TOnGetImageEvent = TEvent<TObject*, const String&, TKvSkinImage*&>;

// One entry of the design-time resource editor.
struct TKvSkinImageNodeRec {
  String ID;
  TKvResDPIScale DPIScale = ds100;
  TKvSkinImage* Image = nullptr;
  String Description;
};

class TKvSkinResManager : public TPersistent {
  KV_CLASS(TKvSkinResManager, TPersistent)
 public:
  // Serves the module's lists (not owned); enables cache mode on the main list.
  TKvSkinResManager(TKvSkinImageList* imageList, TKvSkinSvgImageList* svgImageList);
  ~TKvSkinResManager() override;

  TKvSkinImageList* ImageList() const { return FImageList; }
  TKvSkinImageList* RunTimeImageList() const { return FRunTimeImageList.get(); }
  TKvSkinSvgImageList* SvgImageList() const { return FSvgImageList; }
  // Points the registry at another module's lists (after the module was made again).
  void BindLists(TKvSkinImageList* imageList, TKvSkinSvgImageList* svgImageList);
  bool Designing() const { return FDesigning; }
  void SetDesigning(bool value) { FDesigning = value; }
  TOnGetImageEvent OnGetImage;

  // --- lookups (identifiers are trimmed and compared without regard to case)

  // Owned by the registry; valid until its contents change (gResVersion moves).
  TKvSkinImage* GetImageByName(const String& resID, bool useDPIImage);
  TKvSkinImage* GetImageByFileName(const String& fileName);
  TKvSkinImage* GetImageByNameSvg(const String& resID, bool useDPIImage);
  // Index in ImageList of the variant for the current DPI, made when missing; -1 at 100 % or
  // when there is no base.
  virtual int GetResIDByDPIScale(const String& sourceResID);
  String GetDPIScaleResID(const String& resID) const;
  int IndexOfRes(const String& resID);
  int IndexOfFileName_RunTime(const String& fileName);
  int IndexOfSvgRes(const String& resID) const;

  // --- editing

  int AddRes(const TBitmap32* image, const String& resID, const String& description);
  int AddRes(const String& imageFileName, const String& resID, const String& description);
  int ReplaceRes(const String& destResID, const TBitmap32* image);
  // The item keeps its identifier and description: newResID and newDescription are not used.
  int ReplaceRes(const String& destResID, const String& imageFileName, const String& newResID,
                 const String& newDescription);
  void Delete(const String& resID);
  void RemoveResID_RunTime(const String& resID);
  int AddSvgRes(const String& svgData, const String& resID, const String& description);
  int ReplaceSvgRes(const String& destResID, const String& svgFileName, const String& newResID,
                    const String& newDescription);
  void DeleteSvg(const String& resID);

  void BackupImageByID(const String& resID);
  void RestoreImageByID(const String& resID, bool useDPIImage);
  TKvSkinImage* MakeGrayscaleImageByID(const String& resID, bool useDPIImage);

  void BeginUpdate();
  void EndUpdate();

  // Reads the design-time resource set (see the .cpp); raises SNotFoundDesignTimeRes.
  void Refresh(const String& runTimeResFileName);
  // Makes the module again from its resource and serves its lists.
  void Reload();
  // Writes the default design-time resource set; raises SKvSkinResDMNotAssigned.
  void ResetDefaultData();
  virtual void DoImageChanged();

 private:
  // A sorted key -> index map; equal keys keep the order of their indices.
  using TIndex = std::vector<std::pair<String, int>>;

  TKvSkinImage* Lookup(const String& id, bool useDPIImage);
  static String KeyOf(const String& resID);
  int IndexIn(TIndex& index, const TKvSkinImageList& list, const String& resID);
  static void RebuildIndex(TIndex& index, const TKvSkinImageList& list);
  static int Find(const TIndex& index, const String& key);
  static void AddToIndex(TIndex& index, const String& resID, int itemIndex);
  TKvSkinImage* FindFileImage(const String& resID);
  String RunTimeKeyOf(const String& fileName) const;
  int AddRunTimeImage(const String& key, const TKvSkinImage& image);
  int AddResToList(const TBitmap32& image, const String& resID, const String& description);
  void DropSvgRasters(const String& resID);
  // Reads the part of the design-time resource set that belongs to `list`.
  void ReadDesignTimeList(TComponent* list, const std::vector<String>& lines, const String& objectLine,
                          int left, int top);
  void WriteDesignTimeFile(const String& fileName) const;

  TKvSkinImageList* FImageList = nullptr;
  TKvSkinSvgImageList* FSvgImageList = nullptr;
  TOwned<TKvSkinImageList> FRunTimeImageList;
  bool FDesigning = false;
  TIndex FMainIndex;
  TIndex FRunTimeIndex;
  // The lists' change stamps when their indices were built.
  int FMainStamp = -1;
  int FRunTimeStamp = -1;
  String FKeyBuffer;  // reused by every lookup
};

// The registry, made on first call (with the module, when that does not exist yet).
TKvSkinResManager* TKvSkinResManagerObj();
// Frees the registry (finalisation; tests). The next TKvSkinResManagerObj makes a new one.
void FreeKvSkinResManagerObj();
// Installs the registry's lookup behind KvGetImageByName (done when the library starts).
void InstallKvSkinImageLookup();

// Image files: ".PNG" through the PNG loader (dmBlend when it has transparency), anything
// else through the bitmap's loader. ".SVG" is not handled here.
void LoadKvImageFile(const String& fileName, TKvSkinImage& image);
// The upper-cased extension with its dot ('' when there is none).
String UpperExtension(const String& fileName);
// The folder of the running program.
String ExecutableDir();
// `relative` (with '\\' read as '/') inside `base` (the current folder when empty). A path
// whose ".." components would leave the folder gives '', and so does an absolute path with a
// base: an identifier only ever reaches files below the folders it is looked up in.
String CombineInside(const String& base, const String& relative);
// The factor of a variant: 1, 1.5, 2, 3.
double ScaleValueOf(TKvResDPIScale scale);

}  // namespace kv
