// What lies behind a control: a skinned parent's picture of itself when it has one, else the
// parent and the graphic siblings below the control painted into the destination.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "skin/uKvSkinGraphics.h"

namespace kv {

namespace {

TKvParentBackgroundLookup& ParentLookup() {
  static TKvParentBackgroundLookup lookup;
  return lookup;
}

// Reaches TWinControl::PaintWindow, which paints a window's own content without its
// graphic children.
struct TPaintWindowAccess : TWinControl {
  using TWinControl::PaintWindow;
};

// Sets csPaintCopy on a control for the life of the object, also when painting raises.
class TPaintCopy {
 public:
  explicit TPaintCopy(TControl& control) : FControl(control) {
    FControl.SetControlState(FControl.ControlState() | csPaintCopy);
  }
  ~TPaintCopy() { FControl.SetControlState(FControl.ControlState() & ~csPaintCopy); }
  TPaintCopy(const TPaintCopy&) = delete;
  TPaintCopy& operator=(const TPaintCopy&) = delete;

 private:
  TControl& FControl;
};

// Saves the DC's state and restores it when it goes, also when painting raises.
class TSavedDC {
 public:
  explicit TSavedDC(HDC dc) : FDC(dc), FLevel(SaveDC(dc)) {}
  ~TSavedDC() { RestoreDC(FDC, FLevel); }
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

 private:
  HDC FDC;
  int FLevel;
};

bool IsDesigning(const TControl& control) { return (control.ComponentState() & csDesigning) != 0; }

bool FindPicture(TControl& control, bool fromCanvas, TKvParentBackground& out) {
  const auto& lookup = ParentLookup();
  return lookup && !IsDesigning(control) && lookup(control.Parent(), fromCanvas, out) && out.Picture != nullptr;
}

// Paints the parent and the graphic siblings below the control into dc, whose logical (0, 0)
// shows the parent's client point `from`.
void PaintParent(TControl& control, HDC dc, TPoint from) {
  TWinControl& parent = *control.Parent();
  const TSavedDC saved(dc);
  OffsetViewportOrgEx(dc, -from.X, -from.Y);
  IntersectClipRect(dc, 0, 0, parent.ClientWidth(), parent.ClientHeight());
  {
    const TPaintCopy copying(parent);
    parent.Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    (parent.*&TPaintWindowAccess::PaintWindow)(dc);
  }
  if (!parent.HasNonWindowedControls()) return;
  const TRect bounds = control.BoundsRect();
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* sibling = parent.Controls(i);
    if (sibling == &control) break;
    // The cheap tests first: this runs for every sibling of every control painted.
    if (!sibling->Visible() || !RectsOverlap(bounds, sibling->BoundsRect()) ||
        dynamic_cast<TGraphicControl*>(sibling) == nullptr)
      continue;
    const TSavedDC each(dc);
    OffsetViewportOrgEx(dc, sibling->Left(), sibling->Top());
    IntersectClipRect(dc, 0, 0, sibling->Width(), sibling->Height());
    const TPaintCopy copying(*sibling);
    sibling->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  }
}

}  // namespace

void SetKvParentBackgroundLookup(TKvParentBackgroundLookup lookup) { ParentLookup() = std::move(lookup); }

void AddKvParentBackgroundLookup(TKvParentBackgroundLookup lookup) {
  TKvParentBackgroundLookup before = std::move(ParentLookup());
  ParentLookup() = [lookup = std::move(lookup), before = std::move(before)](TWinControl* parent, bool fromCanvas,
                                                                           TKvParentBackground& out) {
    return lookup(parent, fromCanvas, out) || (before && before(parent, fromCanvas, out));
  };
}

void GetParentImage(TControl* control, TBitmap32* dest, const TRect& aRect) {
  if (dest == nullptr || control == nullptr) return;
  if (control->Parent() == nullptr) {
    dest->Clear(0xFFFFFFFF);
    return;
  }
  TKvParentBackground background;
  if (FindPicture(*control, false, background)) {
    TRect from = aRect;
    OffsetRect(from, background.Shift.X, background.Shift.Y);
    if (!from.IsEmpty()) dest->Draw(dest->ClipRect(), from, *background.Picture);
    return;
  }
  HDC dc = CreateBitmapDC(dest);
  try {
    PaintParent(*control, dc, aRect.TopLeft());
  } catch (...) {
    DeleteDC(dc);
    throw;
  }
  DeleteDC(dc);
}

void DrawParentImage(TControl* control, TBitmap32* dest, const TRect& aRect) {
  GetParentImage(control, dest, aRect);
}

void GetParentImage(TControl* control, TCanvas* dest, const TRect& aRect) {
  if (dest == nullptr || control == nullptr) return;
  if (control->Parent() == nullptr) {
    dest->Brush()->SetColor(clWhite);
    dest->FillRect(Rect(0, 0, aRect.Width(), aRect.Height()));
    return;
  }
  TKvParentBackground background;
  if (FindPicture(*control, true, background)) {
    TRect from = aRect;
    OffsetRect(from, background.Shift.X, background.Shift.Y);
    if (!from.IsEmpty()) dest->DrawBitmap32(Rect(0, 0, from.Width(), from.Height()), *background.Picture, from);
    return;
  }
  PaintParent(*control, dest->Handle(), aRect.TopLeft());
}

void GetParentImageEx(TControl* control, TCanvas* canvas) {
  if (canvas == nullptr) return;
  if (control == nullptr || control->Parent() == nullptr) {
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(canvas->ClipRect());
    return;
  }
  PaintParent(*control, canvas->Handle(), control->BoundsRect().TopLeft());
}

}  // namespace kv
