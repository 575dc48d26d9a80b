#include "forms/uKvSkinFormShadow.h"

#include <algorithm>
#include <cstdlib>

#include "forms/uKvSkinForm.h"
#include "platform/gfx/Blur.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Polygon.h"
#include "platform/rtl/Format.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/System.h"
#include "platform/win/Window.h"

namespace kv {

namespace {

// Whether per-pixel translucent windows are composited, so a shadow looks like one. Without
// compositing its pixels would show as an opaque dark frame around the form, so it is not
// shown then. The one place that asks.
bool ShadowComposited() {
  bool enabled = false;
  return DwmIsCompositionEnabled(enabled) && enabled;
}

// A premultiplied picture of sw x sh with the corners of `src` (ext x ext) unscaled, its
// edges stretched along and the centre left empty; the whole picture stretched when it is
// too small to cut.
void StretchNineSlice(const TBitmap32& src, TBitmap32& dst, int ext, int sw, int sh) {
  dst.SetSize(sw, sh);
  dst.Clear(0);
  TBitmap32 copy;
  copy.Assign(&src);
  copy.SetDrawMode(dmOpaque);
  const int bw = src.Width(), bh = src.Height();
  if (2 * ext >= sw || 2 * ext >= sh || 2 * ext >= bw || 2 * ext >= bh) {
    dst.Draw(Rect(0, 0, sw, sh), src.BoundsRect(), copy);
    return;
  }
  const int e = ext;
  // Corners.
  dst.Draw(0, 0, Rect(0, 0, e, e), copy);
  dst.Draw(sw - e, 0, Rect(bw - e, 0, bw, e), copy);
  dst.Draw(0, sh - e, Rect(0, bh - e, e, bh), copy);
  dst.Draw(sw - e, sh - e, Rect(bw - e, bh - e, bw, bh), copy);
  // Edges.
  dst.Draw(Rect(e, 0, sw - e, e), Rect(e, 0, bw - e, e), copy);
  dst.Draw(Rect(e, sh - e, sw - e, sh), Rect(e, bh - e, bw - e, bh), copy);
  dst.Draw(Rect(0, e, e, sh - e), Rect(0, e, e, bh - e), copy);
  dst.Draw(Rect(sw - e, e, sw, sh - e), Rect(bw - e, e, bw, bh - e), copy);
}

void RegisterShadowClass(WNDPROC proc) {
  WNDCLASS existing;
  if (GetClassInfo(SHADOW_CLASS, existing)) return;
  WNDCLASS wc;
  wc.style = 0;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursor(IDC_ARROW);
  wc.lpszClassName = SHADOW_CLASS;
  RegisterClass(wc);
}

TKvFormShadow* ShadowOf(HWND hwnd) { return reinterpret_cast<TKvFormShadow*>(GetProp(hwnd, SHADOW_PROP)); }

}  // namespace

TKvFormShadow::TKvFormShadow() { FBmp.SetDrawMode(dmBlend); }

TKvFormShadow::~TKvFormShadow() {
  if (FWnd != nullptr && IsWindow(FWnd)) {
    RemoveProp(FWnd, SHADOW_PROP);
    DestroyWindow(FWnd);
  }
}

void TKvFormShadow::SetSize(int value) { FSize = std::clamp(value, 0, kMaxShadowSize); }
void TKvFormShadow::SetOffsetX(int value) { FOffsetX = std::clamp(value, -kMaxShadowOffset, kMaxShadowOffset); }
void TKvFormShadow::SetOffsetY(int value) { FOffsetY = std::clamp(value, -kMaxShadowOffset, kMaxShadowOffset); }

bool TKvFormShadow::Visible() const { return FWnd != nullptr && IsWindowVisible(FWnd); }

void TKvFormShadow::CreateWnd(HWND owner) {
  if (FWnd != nullptr && IsWindow(FWnd)) return;
  RegisterShadowClass(&TKvFormShadow::WndProc);
  FWnd = CreateWindowEx(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW, SHADOW_CLASS, u"", WS_POPUP, 0, 0, 0, 0,
                        owner, 0);
  if (FWnd != nullptr) SetProp(FWnd, SHADOW_PROP, reinterpret_cast<intptr_t>(this));
}

void TKvFormShadow::BuildFrom(const TBitmap32* mask, int formW, int formH) {
  if (mask == nullptr || mask->Empty() || formW <= 0 || formH <= 0) return;
  FExt = std::abs(FOffsetX) + std::abs(FOffsetY) + 2 * FSize + 2;
  const int64_t bw = int64_t{formW} + 2 * FExt, bh = int64_t{formH} + 2 * FExt;
  FLastW = FFormW = formW;
  FLastH = FFormH = formH;
  if (bw > kMaxImageDimension || bh > kMaxImageDimension) {
    FBmp.SetSize(0, 0);  // no shadow for a form that large, not even the last one
    Hide();
    return;
  }
  FBmp.SetSize(static_cast<int>(bw), static_cast<int>(bh));
  FBmp.Clear(0);
  const int mw = std::min(formW, mask->Width()), mh = std::min(formH, mask->Height());
  const TColor32 rgb = FColor & 0x00FFFFFF;
  for (int y = 0; y < mh; ++y) {
    const TColor32* m = mask->ScanLine(y);
    TColor32* row = FBmp.ScanLine(FExt + FOffsetY + y) + FExt + FOffsetX;
    for (int x = 0; x < mw; ++x)
      if (const TColor32 a = AlphaComponent(m[x]); a > 0) row[x] = rgb | (a << 24);
  }
  FastBlur(FBmp, static_cast<float>(FSize));
  // Nothing under the form itself.
  for (int y = 0; y < mh; ++y) {
    const TColor32* m = mask->ScanLine(y);
    TColor32* row = FBmp.ScanLine(FExt + y) + FExt;
    for (int x = 0; x < mw; ++x)
      if (const uint32_t a = AlphaComponent(m[x]); a > 0) {
        const uint32_t keep = AlphaComponent(row[x]) * (255 - a) / 255;
        row[x] = (row[x] & 0x00FFFFFF) | (keep << 24);
      }
  }
  // Opacity, then premultiplied for the layered window.
  TColor32* p = FBmp.Bits();
  for (size_t i = 0, n = static_cast<size_t>(FBmp.Width()) * static_cast<size_t>(FBmp.Height()); i < n; ++i) {
    const uint32_t a = uint32_t{FAlpha} * AlphaComponent(p[i]) / 255;
    p[i] = Color32(static_cast<uint8_t>(a * RedComponent(p[i]) / 255),
                   static_cast<uint8_t>(a * GreenComponent(p[i]) / 255),
                   static_cast<uint8_t>(a * BlueComponent(p[i]) / 255), static_cast<uint8_t>(a));
  }
}

void TKvFormShadow::Update(HWND owner, int left, int top, int formW, int formH, const TBitmap32* mask) {
  Prebuild(owner, formW, formH, mask);
  Flush(left, top);
}

void TKvFormShadow::Prebuild(HWND owner, int formW, int formH, const TBitmap32* mask) {
  FOwner = owner;
  CreateWnd(owner);
  FBmp.SetDrawMode(dmBlend);
  BuildFrom(mask, formW, formH);
}

void TKvFormShadow::ShowAt(int left, int top) { Flush(left, top); }

void TKvFormShadow::Flush(int left, int top) {
  if (FWnd == nullptr || FBmp.Empty()) {
    KvShadowLog(u"Flush SKIP wnd0/empty");
    return;
  }
  KvShadowLog(Format(u"Flush at %d,%d sz %dx%d", {left, top, FBmp.Width(), FBmp.Height()}));
  Present(FBmp, left, top);
  KvShadowLog(u"Flush shown");
}

void TKvFormShadow::Present(const TBitmap32& picture, int left, int top) {
  if (!ShadowComposited()) {
    Hide();
    return;
  }
  const TPoint pos{left - FExt, top - FExt};
  const TSize size{picture.Width(), picture.Height()};
  const TPoint origin{0, 0};
  BLENDFUNCTION blend;
  blend.BlendOp = AC_SRC_OVER;
  blend.SourceConstantAlpha = 255;
  blend.AlphaFormat = AC_SRC_ALPHA;
  UpdateLayeredWindow(FWnd, &pos, &size, &picture, &origin, 0, &blend, ULW_ALPHA);
  SetWindowPos(FWnd, FOwner, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void TKvFormShadow::Reposition(int left, int top) {
  if (FWnd == nullptr) return;
  SetWindowPos(FWnd, FOwner, left - FExt, top - FExt, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE);
}

void TKvFormShadow::StretchTo(int left, int top, int formW, int formH) {
  if (FWnd == nullptr || FBmp.Empty() || formW <= 0 || formH <= 0) return;
  const int64_t sw = int64_t{formW} + 2 * FExt, sh = int64_t{formH} + 2 * FExt;
  if (sw > kMaxImageDimension || sh > kMaxImageDimension) {
    Hide();
    return;
  }
  FFormW = formW;
  FFormH = formH;
  TBitmap32 stretched;
  StretchNineSlice(FBmp, stretched, FExt, static_cast<int>(sw), static_cast<int>(sh));
  FBmp.SetDrawMode(dmOpaque);
  Present(stretched, left, top);
}

void TKvFormShadow::Hide() {
  KvShadowLog(u"Hide");
  if (FWnd != nullptr) ShowWindow(FWnd, SW_HIDE);
}

void TKvFormShadow::ShowBelow(HWND owner) {
  FOwner = owner;
  if (FWnd == nullptr || !ShadowComposited()) return;
  SetWindowPos(FWnd, owner, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

int TKvFormShadow::HitDir(int x, int y) const {
  const int e = FExt;
  const bool known = FFormW > 0 && FFormH > 0;
  const int fw = known ? FFormW : 0, fh = known ? FFormH : 0;
  if (y < e && x < e) return WMSZ_TOPLEFT;
  if (y < e && x >= e + fw) return WMSZ_TOPRIGHT;
  if (y >= e + fh && x < e) return WMSZ_BOTTOMLEFT;
  if (x >= e + fw && y >= e + fh) return WMSZ_BOTTOMRIGHT;
  if (x < e) return WMSZ_LEFT;
  if (x < e + fw) {
    if (y < e) return WMSZ_TOP;
    if (y < e + fh) return 0;
    return WMSZ_BOTTOM;
  }
  return WMSZ_RIGHT;
}

LRESULT TKvFormShadow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (TKvFormShadow* self = ShadowOf(hwnd)) return self->HandleMessage(msg, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT TKvFormShadow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto cursorDir = [this] {
    TPoint p;
    TRect r;
    GetCursorPos(p);
    GetWindowRect(FWnd, r);
    return HitDir(p.X - r.Left, p.Y - r.Top);
  };
  switch (msg) {
    case WM_NCHITTEST:
      return FResizable ? HTCLIENT : HTTRANSPARENT;
    case WM_DWMCOMPOSITIONCHANGED:
      if (!ShadowComposited()) Hide();
      break;
    case WM_SETCURSOR:
      if (FResizable) {
        static constexpr uintptr_t kCursors[] = {0, IDC_SIZEWE, IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE,
                                                 IDC_SIZENESW, IDC_SIZENS, IDC_SIZENESW, IDC_SIZENWSE};
        if (const int dir = cursorDir(); dir != 0) {
          SetCursor(LoadCursor(kCursors[dir]));
          return 1;
        }
      }
      break;
    case WM_LBUTTONDOWN:
      if (FResizable && FOwner != nullptr) {
        if (const int dir = cursorDir(); dir != 0) {
          ReleaseCapture();
          PostMessage(FOwner, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(dir), 0);
        }
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(FWnd, msg, wParam, lParam);
}

void BuildRoundRectMask(TBitmap32& bmp, int w, int h, int radius) {
  bmp.SetSize(w, h);
  bmp.Clear(0);
  if (bmp.Empty()) return;
  bmp.SetCombineMode(cmMerge);
  PolygonFS(bmp, RoundRect(FloatRect(0, 0, w, h), std::max(radius, 0)), 0xFF000000, pfAlternate);
}

}  // namespace kv
