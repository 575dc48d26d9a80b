#include "forms/uKvSkinFormShadow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
// too small to cut. `src` is drawn opaque.
void StretchNineSlice(TBitmap32& src, TBitmap32& dst, int ext, int sw, int sh) {
  const bool resized = dst.Width() != sw || dst.Height() != sh;
  dst.SetSize(sw, sh);  // a new size is cleared already
  if (!resized) dst.Clear(0);
  src.SetDrawMode(dmOpaque);
  const int bw = src.Width(), bh = src.Height();
  if (2 * ext >= sw || 2 * ext >= sh || 2 * ext >= bw || 2 * ext >= bh) {
    dst.Draw(Rect(0, 0, sw, sh), src.BoundsRect(), src);
    return;
  }
  const int e = ext;
  // Corners.
  dst.Draw(0, 0, Rect(0, 0, e, e), src);
  dst.Draw(sw - e, 0, Rect(bw - e, 0, bw, e), src);
  dst.Draw(0, sh - e, Rect(0, bh - e, e, bh), src);
  dst.Draw(sw - e, sh - e, Rect(bw - e, bh - e, bw, bh), src);
  // Edges.
  dst.Draw(Rect(e, 0, sw - e, e), Rect(e, 0, bw - e, e), src);
  dst.Draw(Rect(e, sh - e, sw - e, sh), Rect(e, bh - e, bw - e, bh), src);
  dst.Draw(Rect(0, e, e, sh - e), Rect(0, e, e, bh - e), src);
  dst.Draw(Rect(sw - e, e, sw, sh - e), Rect(bw - e, e, bw, bh - e), src);
}

// Fills `dst` (already sized) from the picture `t` of a smaller form of the same shape: the
// first `lead` columns and rows and the last ones after the one column and row at `lead` are
// the template's own; that column and row repeat to fill the rest. With `cleared` dst holds
// zeros, so the repeated middle (below the form: empty) is written only when it is not.
void ComposeFromTemplate(const TBitmap32& t, TBitmap32& dst, TPoint lead, bool cleared) {
  const int w = dst.Width(), h = dst.Height(), th = t.Height();
  const int trailX = t.Width() - lead.X - 1, trailY = th - lead.Y - 1;
  const int mid = w - lead.X - trailX;
  const auto bytes = [](int n) { return static_cast<size_t>(n) * sizeof(TColor32); };
  const TColor32 centre = t.Pixel(lead.X, lead.Y);
  for (int y = 0; y < h; ++y) {
    const int sy = y < lead.Y ? y : (y >= h - trailY ? y - (h - th) : lead.Y);
    const TColor32* s = t.ScanLine(sy);
    TColor32* d = dst.ScanLine(y);
    std::memcpy(d, s, bytes(lead.X));
    if (sy != lead.Y || !cleared || centre != 0) FillPixels(d + lead.X, static_cast<size_t>(mid), s[lead.X]);
    std::memcpy(d + lead.X + mid, s + lead.X + 1, bytes(trailX));
  }
}

// Sizes the mask to w x h with the shape UpdateRoundRect names.
void ShapeMask(TBitmap32& mask, int w, int h, int radius) {
  if (radius > 0) {
    BuildRoundRectMask(mask, w, h, radius);
    return;
  }
  mask.SetSize(w, h);
  mask.Clear(0xFF000000);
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
  EnsureWindowClass(SHADOW_CLASS, &TKvFormShadow::WndProc, LoadCursor(IDC_ARROW));
  FWnd = CreateWindowEx(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW, SHADOW_CLASS, u"", WS_POPUP, 0, 0, 0, 0,
                        owner, 0);
  if (FWnd != nullptr) SetProp(FWnd, SHADOW_PROP, reinterpret_cast<intptr_t>(this));
}

bool TKvFormShadow::StartBuild(int formW, int formH) {
  FExt = std::abs(FOffsetX) + std::abs(FOffsetY) + 2 * FSize + 2;
  const int64_t bw = int64_t{formW} + 2 * FExt, bh = int64_t{formH} + 2 * FExt;
  FLastW = FFormW = formW;
  FLastH = FFormH = formH;
  if (bw > kMaxImageDimension || bh > kMaxImageDimension) {
    FBmp.SetSize(0, 0);  // no shadow for a form that large, not even the last one
    Hide();
    return false;
  }
  return true;
}

void TKvFormShadow::BuildFrom(const TBitmap32* mask, int formW, int formH) {
  if (mask == nullptr || mask->Empty() || formW <= 0 || formH <= 0) return;
  if (StartBuild(formW, formH)) Render(*mask, formW, formH, FBmp);
}

// The blur, the cut-out and the opacity treat every pixel alike and each reaches FSize pixels
// at most (the blur's boxes also count the pixels left before the bitmap's edges, which a
// template keeps at the same distance). So a column whose mask rows, shifted and unshifted,
// read the same over FSize pixels either side comes out the same as its neighbour: past the
// rounded corners and the offset, every column (and row) of the picture equals the next one.
// The template is the smallest form with one such column and row.
void TKvFormShadow::BuildRoundRect(int formW, int formH, int radius) {
  if (formW <= 0 || formH <= 0 || !StartBuild(formW, formH)) return;
  radius = std::max(radius, 0);
  const int corner = radius > 0 ? radius + 1 : 0;  // one more for the anti-aliased curve
  const int tw = std::abs(FOffsetX) + 2 * (corner + FSize) + 1;
  const int th = std::abs(FOffsetY) + 2 * (corner + FSize) + 1;
  if (formW < tw || formH < th) {
    ShapeMask(FMask, formW, formH, radius);
    Render(FMask, formW, formH, FBmp);
    return;
  }
  const TTemplateKey key{FColor, FSize, FOffsetX, FOffsetY, radius, FAlpha};
  if (FTemplate.Empty() || !(key == FTemplateKey)) {
    ShapeMask(FMask, tw, th, radius);
    Render(FMask, tw, th, FTemplate);
    FTemplateKey = key;
  }
  const TPoint lead{FExt + std::max(FOffsetX, 0) + corner + FSize, FExt + std::max(FOffsetY, 0) + corner + FSize};
  const bool resized = FBmp.Width() != formW + 2 * FExt || FBmp.Height() != formH + 2 * FExt;
  FBmp.SetSize(formW + 2 * FExt, formH + 2 * FExt);
  ComposeFromTemplate(FTemplate, FBmp, lead, resized);
  FBmp.Changed();
}

void TKvFormShadow::Render(const TBitmap32& mask, int formW, int formH, TBitmap32& out) const {
  out.SetSize(formW + 2 * FExt, formH + 2 * FExt);
  out.Clear(0);
  const int mw = std::min(formW, mask.Width()), mh = std::min(formH, mask.Height());
  const TColor32 rgb = FColor & 0x00FFFFFF;
  for (int y = 0; y < mh; ++y) {
    const TColor32* m = mask.ScanLine(y);
    TColor32* row = out.ScanLine(FExt + FOffsetY + y) + FExt + FOffsetX;
    for (int x = 0; x < mw; ++x)
      if (const TColor32 a = AlphaComponent(m[x]); a > 0) row[x] = rgb | (a << 24);
  }
  FastBlur(out, static_cast<float>(FSize));
  // Nothing under the form itself.
  for (int y = 0; y < mh; ++y) {
    const TColor32* m = mask.ScanLine(y);
    TColor32* row = out.ScanLine(FExt + y) + FExt;
    for (int x = 0; x < mw; ++x)
      if (const uint32_t a = AlphaComponent(m[x]); a > 0) {
        const uint32_t keep = AlphaComponent(row[x]) * (255 - a) / 255;
        row[x] = (row[x] & 0x00FFFFFF) | (keep << 24);
      }
  }
  // Opacity, then premultiplied for the layered window.
  TColor32* p = out.Bits();
  for (size_t i = 0, n = static_cast<size_t>(out.Width()) * static_cast<size_t>(out.Height()); i < n; ++i) {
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

void TKvFormShadow::UpdateRoundRect(HWND owner, int left, int top, int formW, int formH, int radius) {
  PrebuildRoundRect(owner, formW, formH, radius);
  Flush(left, top);
}

void TKvFormShadow::PrebuildRoundRect(HWND owner, int formW, int formH, int radius) {
  FOwner = owner;
  CreateWnd(owner);
  FBmp.SetDrawMode(dmBlend);
  BuildRoundRect(formW, formH, radius);
}

void TKvFormShadow::ShowAt(int left, int top) { Flush(left, top); }

void TKvFormShadow::Flush(int left, int top) {
  if (FWnd == nullptr || FBmp.Empty()) {
    KvShadowLog(u"Flush SKIP wnd0/empty");
    return;
  }
  KvShadowLog([&] { return Format(u"Flush at %d,%d sz %dx%d", {left, top, FBmp.Width(), FBmp.Height()}); });
  Present(FBmp, left, top);
  KvShadowLog(u"Flush shown");
}

void TKvFormShadow::Present(const TBitmap32& picture, int left, int top) {
  if (!ShadowComposited()) {
    Hide();
    return;
  }
  UpdateLayeredPicture(FWnd, {left - FExt, top - FExt}, picture);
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
  StretchNineSlice(FBmp, FStretched, FExt, static_cast<int>(sw), static_cast<int>(sh));
  Present(FStretched, left, top);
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
