// Cutting, resizing and nine-slice drawing of skin pictures, their PNG counterparts, the
// DPI scaling of 96-DPI sizes and fonts, and the small helpers controls paint with: text
// measurement, colour and rectangle arithmetic, monitors, UTF-8 text files.
//
// Bitmaps are passed by pointer because a missing picture is not an error anywhere in the
// skin: a nullptr source or destination simply draws or yields nothing. Routines that return
// a new picture hand over its ownership.
#pragma once

#include <functional>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Geometry2D.h"
#include "platform/gfx/PngImage.h"
#include "platform/gfx/Transform.h"
#include "platform/rtl/Geometry.h"
#include "platform/win/WinTypes.h"
#include "skin/uKvSkinIntf.h"

namespace kv {

namespace consts {
inline constexpr const char* SInvalidPositionSize = "Invalid position/size";
inline constexpr const char* SFileDoesNotExist = "File does not exist: %s";
}  // namespace consts

class TCanvas;
class TComponent;
class TControl;
class TFont;
class TStrings;

// --- cutting and resizing skin images

// Nine-slice draw of the whole src over the whole dst. capInsets = (L, T, R, B) in source
// coordinates: L and T are the widths of the left column and the top row, R and B the x and y
// where the right column and the bottom row begin. Corners are never scaled.
// blend = true: src is drawn opaquely (its alpha is copied) and every piece is stretched.
// blend = false: src's own draw mode applies, the top and bottom edges are tiled along x.
void DrawBitmapCapInsets(TBitmap32* src, TBitmap32* dst, const TRect& capInsets, bool blend);

// Transform (Transform.h) of src into dst with src drawn opaquely for the time of the call,
// so that dst receives src's pixels, alpha included.
void TransformImage(TBitmap32* dst, TBitmap32* src, const TAffineTransformation& transformation);

// Copies dst's size worth of pixels from src at (srcX, srcY), raw; negative offsets count as
// 0; what the source cannot supply is left transparent (0).
void CropBitmap32(const TBitmap32* src, TBitmap32* dst, int srcX, int srcY);

// Count parts of width Round(width / count), cut side by side, each with image's properties;
// the last part is transparent where it passes image's right edge. No parts for a count
// below 1 or one that makes the parts less than a pixel wide.
TDynKvSkinImage SpliteImg(const TBitmap32* image, int count);
// Count parts of height height div count, cut from top to bottom; none when that is 0.
TDynKvSkinImage SpliteVertImg(const TBitmap32* image, int count);
// Left cap, middle and right cap; falls back to SpliteImg(image, 3) when leftRightSize is not
// in 1 .. width div 3 - 1.
TDynKvSkinImage SpliteHorz3Img(const TBitmap32* image, int leftRightSize);
// Nine parts of width div 3 x height div 3; element [column][row].
TImgArray9Block SpliteImgTo9Block(const TBitmap32* image);
// A w x h part cut at x 0, centred vertically; a full copy when that part does not fit.
TOwned<TKvSkinImage> SpliteImgCenterPart(const TBitmap32* src, int h, int w);

// A new picture of the given size, src nine-sliced at thirds into it (blend = true).
TOwned<TKvSkinImage> ResizeImg(TBitmap32* image, int width, int height);
// Three-slice along x / y into a new, transparent picture of the given width / height, the
// parts copied raw. ResizeHorzImg cuts caps of leftRightSize (thirds for 0), stretches the
// middle between them and draws the right cap only when leftRightSize + 3 < width; when the
// left part alone is as wide as the result, it is all that is drawn. ResizeVertImg cuts
// thirds; when the middle is not lower than the result, it alone (or, for 3 rows or fewer, the
// top) is stretched over everything.
TOwned<TKvSkinImage> ResizeHorzImg(const TBitmap32* image, int width, int leftRightSize);
TOwned<TKvSkinImage> ResizeVertImg(const TBitmap32* image, int height);

// --- PNG counterparts (each result has the colour type and bit depth of its source)

// Copies the area (left, top, width, height) of src into target row by row, alpha included.
// Raises EArgumentOutOfRangeException "Invalid position/size" when the area is empty or leaves
// src; every routine below that cuts or builds a PNG raises the same for an area it cannot
// cut or a size it cannot build.
void CropPNG(const TPngImage& src, int left, int top, int width, int height, TPngImage& target);
// Everything right of x / right of and below (x, y).
TOwned<TPngImage> CopyPng(const TPngImage& src, int x);
TOwned<TPngImage> CopyPng(const TPngImage& src, int x, int y);
// Fills the area (x, y, width, height) of dest by repeating src from its top-left corner,
// wrapping at src's right and bottom edges; the area is cut to dest.
void FillPng(const TPngImage& src, TPngImage& dest, int x, int y, int width, int height);
// Count parts of width width div count.
TPngArray SplitePng(const TPngImage& png, int count);
// Three parts at thirds (the last taking the remainder), or with caps of leftRightSize.
TPngArray3Block SplitePngTo3horzBlock(const TPngImage& png);
TPngArray3Block SplitePngTo3horzBlock(const TPngImage& png, int leftRightSize);
TPngArray3Block SplitePngTo3vertBlock(const TPngImage& png);
// Nine parts at thirds in row-major order: [row][column].
TPngArray9Block SplitePngTo9Block(const TPngImage& png);
// Rebuilds png at width x height: corners kept, edges and centre repeated.
TOwned<TPngImage> ResizePng(const TPngImage& png, int width, int height);
// The same with explicit caps: the corners are cap rectangles (left, top) x (right, bottom)
// given as widths and heights.
TOwned<TPngImage> ResizePng(const TPngImage& png, int width, int height, int leftCap, int topCap,
                            int rightCap, int bottomCap);
TOwned<TPngImage> ResizeHorzPng(const TPngImage& png, int width);
TOwned<TPngImage> ResizeVertPng(const TPngImage& png, int height);
// Draws png rebuilt at the size of bitmap onto it.
void ExtendPicture(const TPngImage& png, TBitmap32* bitmap);

// --- DPI

// Where the DPI functions learn the pixels per inch in force. The control layer installs
// itself here; until then (and in tests) the callbacks are set by hand. An unset callback, or
// one that answers 0 or less, means "unknown"; the screen then counts as 96.
struct TDPIProvider {
  std::function<int(const TComponent*)> ControlPPI;
  std::function<int()> MainFormPPI;
  std::function<int()> ActiveFormPPI;
  std::function<int()> ScreenPPI;
};
void SetDPIProvider(TDPIProvider provider);
const TDPIProvider& GetDPIProvider();

// gActiveHighDPI.
bool AppIsHighDPIMode();
// 1.0 outside high-DPI mode; else PPI / 96 of the control, or for nullptr of the main form,
// the active form or the screen, the first that is known.
double GetDPIScaleValue(const TComponent* control);
// GetDPIScaleValue(nullptr) > 1.
bool AppInHighDPIMode();
// MulDiv(pixels, PPI, 96) in high-DPI mode with the control's PPI (the screen's for nullptr);
// pixels unchanged otherwise.
int GetDPIScaledPixels(const TComponent* control, int pixels);
TPoint GetDPIScaledPixels(const TComponent* control, const TPoint& p);
TRect GetDPIScaledPixels(const TComponent* control, const TRect& r);
// Round(GetDPIScaledPixels(control, size) * 0.75) when scaling is in force, else size.
int GetDPIScaledFontSize(const TComponent* control, int size);
// In high-DPI mode: font.Size := GetDPIScaledPixels(control, font.Size).
void SetDPIScaledFont(const TComponent* control, TFont& font);
// In high-DPI mode: font2 takes font but keeps its own Style and Color.
void SetDPIScaledFont(const TFont& font, TFont& font2);

// --- text. The window system's DCs carry no selected font, so these take the canvas: its DC
// and its font.

// DrawText of the whole text into bounds with the DT_* flags (DT_CALCRECT updates bounds).
void KvDrawSkinText(TCanvas* canvas, const String& text, TRect& bounds, uint32_t flags);
// Width and height of the rectangle DT_CALCRECT makes from (0, 0, 0, 0).
int CalcTextWidthW(TCanvas* canvas, const String& text);
int CalcTextHeightW(TCanvas* canvas, const String& text);

// --- colours and text values

// The low three bytes of color, red first (system colours are not resolved).
void TColor2RGB(TColor color, uint8_t& r, uint8_t& g, uint8_t& b);
// True when every 5-character piece of str (the last may be shorter) is an integer; False for
// an empty string.
bool IsIntString(const String& str);

// --- rectangles (right and bottom edges outside)

inline int GetRectWidth(const TRect& r) { return r.Width(); }
inline int GetRectHeight(const TRect& r) { return r.Height(); }
inline int RectWidth(const TRect& r) { return r.Width(); }
inline int RectHeight(const TRect& r) { return r.Height(); }
inline double GetRectWidth(const TFloatRect& r) { return r.Right - r.Left; }
inline double GetRectHeight(const TFloatRect& r) { return r.Bottom - r.Top; }
inline double RectWidth(const TFloatRect& r) { return r.Right - r.Left; }
inline double RectHeight(const TFloatRect& r) { return r.Bottom - r.Top; }
// Each edge rounded to the nearest integer, ties to even.
TRect IntRect(const TFloatRect& r);
// Moves r by (x, y).
void IncRect(TRect& r, int x, int y);
inline constexpr TRect NullRect{};
// Narrower or lower than one pixel.
inline bool IsNullRect(const TRect& r) { return r.Width() < 1 || r.Height() < 1; }
// All four edges count as inside.
bool PointInRect(const TRect& r, TPoint p);
// Inner's top-left and bottom-right corners both inside outer by the half-open point test
// (right and bottom edges outside), so a rectangle is not inside itself.
bool RectInRect(const TRect& outer, const TRect& inner);

// --- screen and windows

// More than one monitor.
bool CheckMultiMonitors();
// The primary monitor's work area, or the whole screen when there is none.
void GetPrimaryMonitorWorkArea(TRect& workArea);
// With several monitors the work area of the one nearest to the window, else the primary one's.
void GetMonitorWorkArea(HWND wnd, TRect& workArea);
// Brings the window's top-level window to the foreground.
void BringToFrontEx(HWND wnd);
// The window system answers every message synchronously, so no window is ever hung: false.
bool IsHungAppWindowNT(HWND wnd);
// Clears StyleElements of control and of every control below it whose class is one of the
// library's skinned controls, so that visual styles never draw over them.
void DisableVclStyles(TControl* control);

// --- files

// The whole file decoded as UTF-8 (a UTF-8 BOM skipped); Exception "File does not exist: %s"
// when there is no such file.
String ReadUTF8File(const String& fileName);
// The text's lines, each ended by CR LF, as UTF-8 without a BOM.
void WriteUTF8File(const String& text, const String& fileName);
// relativePath against basePath with "." and ".." resolved; an absolute relativePath is taken
// as it is. '\\' counts as '/'.
String GetAbsolutePathEx(const String& basePath, const String& relativePath);
// The first line equal to startStr, the first later line equal to endStr (lines and both
// strings trimmed; compared exactly, or ignoring ASCII case) and everything between, untrimmed,
// appended to result. False, with nothing appended, when either line is missing.
bool ExtractBetweenStrings(const TStrings& source, TStrings& result, const String& startStr,
                           const String& endStr, bool caseSensitive);

}  // namespace kv
