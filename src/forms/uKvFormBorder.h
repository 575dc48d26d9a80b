// TKvFormLayerBorder: four per-pixel-alpha windows (left, top, right, bottom) around a form,
// cut from one skin picture. A transparent border is click-through decoration around and
// slightly over the form; an opaque one replaces the skinned form's own frame and caption,
// and the caption-bar controls of each side move onto its window.
//
// The windows are made once and reused by every show; hiding leaves them in place, fully
// transparent. A caption-bar control moved onto a window keeps a record of where it came
// from and is put back when it leaves (another side, out of the list) or the windows go.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Component.h"
#include "platform/vcl/Forms.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

class TKvSkinNCCtrlBase;
class TKvFormLayerBorder;

enum TKvStretchKind { skAuto, skTile };
enum TkvFormLayerBorderType { mpflLeft, mpflTop, mpflRight, mpflBottom };

// Border thickness or overlap, one value a side; form files cannot push them past
// kMaxBorderSize either way (sizes are never negative).
constexpr int kMaxBorderSize = 512;

class TKvBorderSize : public TPersistent {
  KV_CLASS(TKvBorderSize, TPersistent)
 public:
  TKvBorderSize() = default;
  // allowNegative: the values of an overlap, of which only the absolute value counts.
  TKvBorderSize(int l, int t, int r, int b, bool allowNegative);
  static void Publish(TPublisher& p);
  void Assign(const TPersistent* source) override;

  int Left() const { return FLeft; }
  void SetLeft(int v);
  int Top() const { return FTop; }
  void SetTop(int v);
  int Right() const { return FRight; }
  void SetRight(int v);
  int Bottom() const { return FBottom; }
  void SetBottom(int v);
  int Width() const { return FLeft + FRight; }
  int Height() const { return FTop + FBottom; }
  TNotifyEvent OnChange;

 private:
  int Clamp(int v) const;
  void Store(int& field, int v);

  int FLeft = 8, FTop = 8, FRight = 8, FBottom = 8;
  bool FAllowNegative = false;
};

// One of the four windows. Hit testing answers HTOBJECT everywhere; clicks go to the
// caption-bar controls on it or drag the skinned form.
class TkvFormLayerWindow : public TForm {
  KV_CLASS(TkvFormLayerWindow, TForm)
 public:
  TkvFormLayerWindow(TKvFormLayerBorder* owner, TkvFormLayerBorderType type);
  static void Publish(TPublisher&) {}

  TkvFormLayerBorderType BorderType() const { return FBorderType; }
  bool Drag() const { return FDrag; }
  void SetDrag(bool value) { FDrag = value; }
  bool IsHided() const { return FHided; }
  void SetHided(bool value) { FHided = value; }
  // Visible again / fully transparent in place.
  void DoShow() override;
  void DoHide() override;
  // Puts the side picture on the window: flag 0 draws it (with the side's caption-bar
  // controls on an opaque border), 1 or a hidden window makes it fully transparent.
  void DrawSelf(int flag);
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  void RouteButton(bool down);
  void ForwardCommand(WPARAM command);

  TKvFormLayerBorder* FLayerBorder;
  TkvFormLayerBorderType FBorderType;
  bool FTransparent;
  bool FDrag = true;
  bool FHided = false;
  // Cleared on destruction: a control's click handler may free the window under it.
  TAliveFlag FAlive;
};

class TKvFormLayerBorder : public TComponent {
  KV_CLASS(TKvFormLayerBorder, TComponent)
 public:
  explicit TKvFormLayerBorder(TComponent* owner);
  ~TKvFormLayerBorder() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);

  // --- published
  bool DragEnabled() const { return FDragEnabled; }
  void SetDragEnabled(bool v) { FDragEnabled = v; }
  TKvStretchKind StretchKind() const { return FStretchKind; }
  void SetStretchKind(TKvStretchKind v);
  const TKvResID& Image() const { return FImage; }
  void SetImage(const TKvResID& v);
  TKvBorderSize* Size() const { return FSize.get(); }
  void SetSize(const TKvBorderSize& v) { FSize->Assign(&v); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v);
  TKvBorderSize* InflateSize() const { return FInflateSize.get(); }
  void SetInflateSize(const TKvBorderSize& v) { FInflateSize->Assign(&v); }

  // --- public
  const std::vector<TKvSkinNCCtrlBase*>* NCCtrlList() const { return FNCCtrlList; }
  TObject* KvSkinForm = nullptr;
  TkvFormLayerWindow* LeftBorder() const { return FWindows[mpflLeft]; }
  TkvFormLayerWindow* TopBorder() const { return FWindows[mpflTop]; }
  TkvFormLayerWindow* RightBorder() const { return FWindows[mpflRight]; }
  TkvFormLayerWindow* BottomBorder() const { return FWindows[mpflBottom]; }
  // The top window's handle (where the skinned form forwards MM_NCINVALIDATE), or null.
  HWND TopBorderHandle() const;
  bool Visible() const { return FVisible; }
  bool Hidden() const { return FHide; }
  TCustomForm* Form() const { return FForm; }
  const TBitmap32& SideImage(TkvFormLayerBorderType side) const { return FSideImages[side]; }

  // --- driven by the skinned form
  void InitFrame(TCustomForm* form);
  void ShowWithForm(const std::vector<TKvSkinNCCtrlBase*>* items);
  void Show(int x, int y, int w, int h);
  void Show();
  void Hide();
  void SetBounds(int x, int y, int w, int h);
  void SetBoundsWithForm();
  void MoveWithForm(int left, int top);
  void Minimizing();
  void Restoring();
  void ReAlign();
  void CheckFormAlpha(bool update);
  void SetAlphaBlend();
  // Frees the four windows (caption-bar controls on them go back to the form) and marks the
  // pictures for rebuilding.
  void FreeLayerWindow();

  // For the layer windows: the controls of a side, moved onto `window` when not there yet.
  std::vector<TKvSkinNCCtrlBase*> ControlsOn(TkvFormLayerWindow* window);
  std::vector<TKvSkinNCCtrlBase*> ListSnapshot() const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  struct TCloseHook;
  struct TShowHook;

  // Where a caption-bar control moved onto a window came from.
  struct TMovedCtrl {
    TKvSkinNCCtrlBase* ctrl;
    TkvFormLayerWindow* window;
    TCustomForm* form;
    TCustomForm* sourceForm;
    int xValue;
  };

  void Invalidate();
  void InitFrameImages(int w, int h);
  void MakeWindows();
  void DrawAll();
  void ForAll(void (TkvFormLayerWindow::*fn)());
  bool HasAllWindows() const;
  // The four window rectangles for a form at (x, y) of w x h: left, top, right, bottom.
  std::array<TRect, 4> Placement(int x, int y, int w, int h) const;
  void Place(int x, int y, int w, int h, bool deferred);
  void ZeroInflateForTile();
  void PutBack(const TMovedCtrl& moved);
  void PutBackAll();
  void DropLeavers();
  void ChainFormEvents();
  void UnchainFormEvents();
  bool FormIconic() const;

  bool FDragEnabled = true;
  TKvStretchKind FStretchKind = skAuto;
  TKvResID FImage = u"KvSkinSlider_Aio_light_bkg";
  std::unique_ptr<TKvBorderSize> FSize;
  bool FTransparent = true;
  std::unique_ptr<TKvBorderSize> FInflateSize;

  TCustomForm* FForm = nullptr;
  const std::vector<TKvSkinNCCtrlBase*>* FNCCtrlList = nullptr;
  std::array<TkvFormLayerWindow*, 4> FWindows{};
  std::array<TBitmap32, 4> FSideImages;
  std::vector<TMovedCtrl> FMoved;
  int FWidth = 0, FHeight = 0;
  int FBuiltW = -1, FBuiltH = -1;
  bool FVisible = false;
  bool FMinimized = false;
  bool FHide = false;
  bool FFormClosed = false;
  bool FInited = false;
  bool FFreeing = false;
  // Shared with the handlers chained into the form's events; cleared on destruction.
  std::shared_ptr<TKvFormLayerBorder*> FSelf;
  // The form's handlers before ours, put back on destruction.
  TCloseEvent FOldOnClose;
  TNotifyEvent FOldOnShow;
};

}  // namespace kv
