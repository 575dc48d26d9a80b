// Image lists: numbered pictures of one size that controls draw by index (tool buttons, menu
// items, tabs), with change links so that every user repaints when the list changes.
#pragma once

#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"
#include "platform/vcl/Graphics.h"

namespace kv {

class TCustomImageList;

// A user's subscription to a list's changes. Freeing the link unregisters it; freeing the
// list first leaves the link with no Sender.
class TChangeLink : public TObject {
  KV_CLASS(TChangeLink, TObject)
 public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TCustomImageList* Sender() const { return FSender; }
  void SetSender(TCustomImageList* value) { FSender = value; }
  TNotifyEvent OnChange;
  virtual void Change();

 private:
  TCustomImageList* FSender = nullptr;
};

enum TColorDepth { cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };
enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };

// Images are kept as straight-alpha 32-bit pictures. With ColorDepth cd32Bit their alpha is
// kept as given; with any other depth a pixel is either opaque or fully transparent (alpha
// below 128 drops it), as a masked list draws it.
class TCustomImageList : public TComponent {
  KV_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* owner);
  ~TCustomImageList() override;
  void BeforeDestruction() override;

  int Width() const { return FWidth; }
  void SetWidth(int value);  // a new size empties the list
  int Height() const { return FHeight; }
  void SetHeight(int value);
  void SetSize(int width, int height);
  virtual int Count() const { return static_cast<int>(FImages.size()); }
  TColorDepth ColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth value);  // a new depth empties the list
  // Filled behind every image when drawn, unless clNone.
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor value);
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle value);

  // The image is cut into Width-wide pieces from the left (a strip adds several; a narrower
  // or shorter image is placed at the top-left of a transparent cell). The mask, when given,
  // is transparent where it is not black. Returns the index of the first image added, or -1
  // when nothing was added.
  int Add(TBitmap* image, TBitmap* mask);
  // As Add, with the pixels of maskColor transparent.
  int AddMasked(TBitmap* image, TColor maskColor);
  int AddImage(const TBitmap32& image);  // as Add, alpha as given
  void Insert(int index, TBitmap* image, TBitmap* mask);
  void Replace(int index, TBitmap* image, TBitmap* mask);
  void Delete(int index);  // -1 clears the list
  void Clear();
  void Move(int curIndex, int newIndex);

  // Width x Height, pf32bit afDefined, the image's pixels. False for an index out of range.
  bool GetBitmap(int index, TBitmap* image) const;
  const TBitmap32& Image(int index) const;

  // Disabled images are drawn in grey. Out-of-range indices draw nothing.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent::Handler h) { FOnChange = std::move(h); }

  // "Bitmap": the images as one block; see ImgList.cpp for its layout.
  void DefineProperties(TFiler& filer) override;

 protected:
  // Tells the links and OnChange (once at the last EndUpdate when updating).
  virtual void Change();
  // Draws one image; lists that make their pictures another way override it.
  virtual void DoDraw(int index, TCanvas* canvas, int x, int y, TDrawingStyle style, bool enabled);
  // Back to an empty list of the current size; the constructor and size changes call it.
  virtual void Initialize();

  TNotifyEvent FOnChange;

 private:
  std::vector<TOwned<TBitmap32>> Cut(TBitmap* image, TBitmap* mask, const TColor* maskColor) const;
  void CheckIndex(int index, int count) const;
  void ReadImages(TStream& stream);
  void WriteImages(TStream& stream) const;

  int FWidth = 16;
  int FHeight = 16;
  TColorDepth FColorDepth = cd24Bit;
  TColor FBkColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  std::vector<TOwned<TBitmap32>> FImages;
  std::vector<TChangeLink*> FLinks;
  int FUpdateCount = 0;
  bool FChanged = false;
};

// The list as forms hold it: the same, with its properties published.
class TImageList : public TCustomImageList {
  KV_CLASS(TImageList, TCustomImageList)
 public:
  using TCustomImageList::TCustomImageList;
  static void Publish(TPublisher& p);
};

// Moves a client's reference from one image list to another: `link` (the client's change link)
// and the client's free notification leave the old list and join the new one, and `field`
// takes the new list. False when nothing changed.
bool ChangeImageList(TComponent* client, TChangeLink* link, TCustomImageList*& field, TCustomImageList* value);

}  // namespace kv
