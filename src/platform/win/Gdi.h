// Device contexts and region handles. A device context is a surface (a 32-bit bitmap), a
// viewport origin and a clip region; window DCs draw into their top-level window's surface,
// clipped to the window (and, with WS_CLIPCHILDREN / WS_CLIPSIBLINGS, without its children /
// the siblings above it), to its window region and, inside BeginPaint, to the update region.
#pragma once

#include "platform/gfx/Color.h"
#include "platform/win/Region.h"
#include "platform/win/WinTypes.h"

namespace kv {

class TBitmap32;

// --- regions (owned by the caller until given to SetWindowRgn or deleted) ---
HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateRectRgnIndirect(const TRect& r);
HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t w,
                        int32_t h);
HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
// dest = src1 op src2 (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY); returns the region kind.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
bool PtInRegion(HRGN rgn, int32_t x, int32_t y);
int GetRgnBox(HRGN rgn, TRect& out);
int OffsetRgn(HRGN rgn, int32_t dx, int32_t dy);
bool DeleteObject(HRGN rgn);
// The region behind a handle, or null for an invalid handle.
const TRegion* RegionOf(HRGN rgn);

// The window takes the region (window coordinates) and the handle becomes invalid for the
// caller; null removes it. Clips painting, hit testing and the screenshot.
int SetWindowRgn(HWND hwnd, HRGN rgn, bool redraw);
// Copies the window's region into rgn; NULLREGION/ERROR (0) when the window has none.
int GetWindowRgn(HWND hwnd, HRGN rgn);

// --- brushes (solid colours; owned by the caller until deleted) ---
HBRUSH CreateSolidBrush(uint32_t colorRef);
bool DeleteObject(HBRUSH brush);
// The brush's colour (COLORREF); false for a deleted or unknown brush.
bool GetBrushColor(HBRUSH brush, uint32_t& colorRef);
// Fills with the brush's colour; nothing for a deleted or unknown brush.
bool FillRect(HDC dc, const TRect& r, HBRUSH brush);
// The stock hollow brush: it fills nothing (FillRect with it does nothing, GetBrushColor
// fails). Controls answer a colour question (WM_CTLCOLOR*) with it to say "leave the
// background as it is". Only NULL_BRUSH is a stock object here; other numbers give null.
constexpr int NULL_BRUSH = 5;
HBRUSH GetStockObject(int object);

// --- device contexts ---
// Client area; null hwnd: a copy of the whole screen taken now, windows composed over the
// clBackground system colour (the window system does not know a backend's wallpaper).
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);  // whole window including the frame
bool ReleaseDC(HWND hwnd, HDC dc);
// A DC drawing into a caller-owned bitmap (the bitmap must outlive the DC).
HDC CreateBitmapDC(TBitmap32* bitmap);
bool DeleteDC(HDC dc);
HWND WindowFromDC(HDC dc);

int SaveDC(HDC dc);                  // returns the new depth (> 0)
bool RestoreDC(HDC dc, int saved);   // a positive level, or -1 for the last save
bool SetViewportOrgEx(HDC dc, int32_t x, int32_t y, TPoint* old = nullptr);
bool GetViewportOrgEx(HDC dc, TPoint& out);
bool OffsetViewportOrgEx(HDC dc, int32_t dx, int32_t dy, TPoint* old = nullptr);
// Clip changes in logical coordinates; return the region kind.
int IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int SelectClipRgn(HDC dc, HRGN rgn);  // rgn in device coordinates; null resets to the window
int GetClipBox(HDC dc, TRect& out);   // logical coordinates

bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx,
            int32_t sy, DWORD rop);
bool AlphaBlend(HDC dest, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh, BLENDFUNCTION blend);
bool FillRect(HDC dc, const TRect& r, TColor color);

// What a drawing layer needs to paint through a DC: the bitmap, the device position of
// logical (0, 0), and the clip in device coordinates. Draw with the bitmap's ClipRect set to
// each clip rectangle in turn (or use DrawThroughDC). Null bitmap for an invalid DC.
struct TDCTarget {
  TBitmap32* bitmap = nullptr;
  TPoint origin;
  const TRegion* clip = nullptr;
};
TDCTarget DCTarget(HDC dc);
// Runs draw once per clip rectangle with the bitmap's ClipRect set to it (restored after);
// the callback draws in device coordinates offset by target.origin.
template <typename F>
void DrawThroughDC(HDC dc, F&& draw);

// --- painting ---
HDC BeginPaint(HWND hwnd, PAINTSTRUCT& ps);
bool EndPaint(HWND hwnd, const PAINTSTRUCT& ps);
// null rect: the whole client area. erase: WM_ERASEBKGND before the next WM_PAINT.
bool InvalidateRect(HWND hwnd, const TRect* rect, bool erase);
bool InvalidateRgn(HWND hwnd, HRGN rgn, bool erase);
bool ValidateRect(HWND hwnd, const TRect* rect);
bool RedrawWindow(HWND hwnd, const TRect* rect, HRGN rgn, UINT flags);
// Sends WM_PAINT now when the window has something to paint.
bool UpdateWindow(HWND hwnd);
bool GetUpdateRect(HWND hwnd, TRect* out, bool erase);

// --- layered windows ---
// Per-pixel alpha: the window's picture becomes src (premultiplied ARGB) from srcPos; pos and
// size (when given) move and size the window. ULW_ALPHA uses blend.SourceConstantAlpha too.
bool UpdateLayeredWindow(HWND hwnd, const TPoint* pos, const TSize* size, const TBitmap32* src,
                         const TPoint* srcPos, uint32_t colorKey, const BLENDFUNCTION* blend,
                         DWORD flags);
// The common case: the whole of picture (premultiplied ARGB) becomes the window's picture, the
// window's top-left goes to pos and its size to the picture's (kept when the picture is
// empty); alpha scales the whole picture.
bool UpdateLayeredPicture(HWND hwnd, TPoint pos, const TBitmap32& picture, uint8_t alpha = 255);
bool SetLayeredWindowAttributes(HWND hwnd, uint32_t colorKey, uint8_t alpha, DWORD flags);
bool GetLayeredWindowAttributes(HWND hwnd, uint32_t* colorKey, uint8_t* alpha, DWORD* flags);

// The desktop as the user sees it: every visible top-level window composited bottom to top
// over the desktop colour, honouring regions, constant alpha and per-pixel alpha.
void ComposeScreen(TBitmap32& out, const TRect& area, TColor32 desktopColor);
// The surface a top-level window paints into (window coordinates), or null.
const TBitmap32* WindowSurface(HWND topLevel);

}  // namespace kv

#include "platform/win/GdiDraw.inl"
