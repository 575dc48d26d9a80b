// TDragImageList: the picture that follows the pointer while dragging, shown in a layered
// top-level window that the mouse passes through, so the control under it stays the target.
#include "platform/gfx/Sampling.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/DragDrop.h"
#include "platform/win/Gdi.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv {

KV_IMPLEMENT_CLASS(TDragImageList)

namespace {

const char16_t kDragImageClass[] = u"TDragImageWindow";

// The window is made hidden and zero-sized; BeginDrag sizes and fills it through
// UpdateLayeredPicture. WS_EX_TRANSPARENT lets mouse messages fall through to the window
// underneath, and WS_EX_NOACTIVATE keeps the source's window active.
HWND MakeDragImageWindow() {
  EnsureWindowClass(kDragImageClass, &DefWindowProc);
  return CreateWindowEx(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST,
                        kDragImageClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, 0);
}

}  // namespace

// Destroys a picture window still showing, but only if the handle still names a live window.
TDragImageList::~TDragImageList() {
  if (FDragWnd != nullptr && IsWindow(FDragWnd)) DestroyWindow(FDragWnd);
}

bool TDragImageList::SetDragImage(int index, int hotSpotX, int hotSpotY) {
  if (index < 0 || index >= Count()) return false;
  FDragIndex = index;
  FHotSpot = {hotSpotX, hotSpotY};
  return true;
}

// Turns a point in FCoordWnd's client area into screen coordinates, then moves by the hot spot to
// get the window's top-left corner. With no coordinate window, (100, 50) and hot spot (8, 4) give
// (92, 46).
TPoint TDragImageList::ToScreen(int x, int y) const {
  TPoint p{x, y};
  if (FCoordWnd != nullptr && IsWindow(FCoordWnd)) ClientToScreen(FCoordWnd, p);
  return {p.X - FHotSpot.X, p.Y - FHotSpot.Y};
}

bool TDragImageList::BeginDrag(HWND window, int x, int y) {
  // A picture from an earlier BeginDrag is taken away first, so one list never shows two windows.
  EndDrag();
  // The index is checked again against the current Count(), not only when SetDragImage set it.
  if (FDragIndex < 0 || FDragIndex >= Count()) return false;
  // The desktop window is treated like null: x and y are then already screen coordinates.
  FCoordWnd = window == GetDesktopWindow() ? nullptr : window;
  FDragWnd = MakeDragImageWindow();
  if (FDragWnd == nullptr) return false;
  // The window takes premultiplied pixels.
  const TBitmap32& image = Image(FDragIndex);
  TBitmap32 picture(image.Width(), image.Height());
  for (int row = 0; row < image.Height(); ++row) {
    const TColor32* src = image.ScanLine(row);
    TColor32* dst = picture.ScanLine(row);
    for (int col = 0; col < image.Width(); ++col) dst[col] = sampling::PremultiplyPixel(src[col]);
  }
  UpdateLayeredPicture(FDragWnd, ToScreen(x, y), picture);
  ShowDragImage();
  return true;
}

bool TDragImageList::DragMove(int x, int y) {
  if (FDragWnd == nullptr) return false;
  const TPoint pos = ToScreen(x, y);
  SetWindowPos(FDragWnd, nullptr, pos.X, pos.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

bool TDragImageList::EndDrag() {
  if (FDragWnd == nullptr) return false;
  HWND wnd = FDragWnd;
  // The field is cleared before DestroyWindow, so calls made while the window goes down see no
  // picture and return early.
  FDragWnd = nullptr;
  if (IsWindow(wnd)) DestroyWindow(wnd);
  return true;
}

void TDragImageList::ShowDragImage() {
  // Each show puts the window back at the top of the topmost band, above windows raised during the
  // drag.
  if (FDragWnd != nullptr)
    SetWindowPos(FDragWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TDragImageList::HideDragImage() {
  if (FDragWnd != nullptr)
    SetWindowPos(FDragWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace kv
