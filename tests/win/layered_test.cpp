// Layered windows and window regions as the screen shows them: constant alpha, colour key,
// per-pixel premultiplied pictures, round regions, and where the pointer falls through.
#include <filesystem>

#include "WinFixture.h"
#include "platform/win/GdiImpl.h"

namespace kv::test {
namespace {

// The constructor makes this the desktop colour, so every expected pixel that no window covers, or
// that a window lets through, is built from it.
constexpr TColor32 kDesktop = 0xFF204060;

class LayeredTest : public WinTest {
 protected:
  LayeredTest() { desktop_.SetDesktopColor(kDesktop); }

  // Installs a WM_PAINT handler that fills the whole client area with c and, when inner is given,
  // the small rectangle Rect(10, 10, 20, 20) with inner. Every other message returns false and is
  // not handled here.
  void PaintWith(HWND h, TColor c, TColor inner = clNone) {
    OnMessage(h, [c, inner](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, ps);
      TRect r;
      GetClientRect(hwnd, r);
      FillRect(dc, r, c);
      if (inner != clNone) FillRect(dc, Rect(10, 10, 20, 20), inner);
      EndPaint(hwnd, ps);
      return true;
    });
  }

  // Reads one screen pixel by taking a 1 x 1 screenshot at that screen position.
  TColor32 At(int32_t x, int32_t y) { return desktop_.Screenshot(Bounds(x, y, 1, 1)).Pixel(0, 0); }

  // A picture: left half opaque green, right half half-transparent white (premultiplied),
  // the top-left 10 x 10 corner fully transparent.
  static void FillPicture(TBitmap32& pic) {
    // The fill order matters: the transparent corner is written last, over part of the green half.
    pic.SetSize(100, 100);
    pic.FillRect(0, 0, 50, 100, 0xFF00FF00);
    // Premultiplied, so the colour channels must not exceed the alpha byte.
    pic.FillRect(50, 0, 100, 100, 0x80808080);
    pic.FillRect(0, 0, 10, 10, 0x00000000);
  }
};

// Gives the expected screen pixel for a premultiplied source blended over below with the constant
// alpha. The alpha byte is then forced to 0xFF, because the pixels compared on screen carry full
// alpha.
TColor32 Over(TColor32 premultiplied, TColor32 below, uint8_t constAlpha = 255) {
  return win::BlendPremultiplied(premultiplied, below, constAlpha) | 0xFF000000u;
}

TEST_F(LayeredTest, ConstantAlphaAndColourKeyOverThePaintedSurface) {
  struct Case {
    const char* what;
    DWORD flags;
    uint8_t alpha;
    TColor32 body, keyed;
  };
  const TColor32 red = Color32(clRed);
  // With LWA_ALPHA alone the key is ignored, so the fuchsia square blends like the body. With the
  // key set, the square shows the desktop whatever the alpha, so the key passed below has to match
  // fuchsia.
  const Case cases[] = {
      {"alpha", LWA_ALPHA, 128, LerpPixel(red, kDesktop, 128), LerpPixel(Color32(clFuchsia), kDesktop, 128)},
      {"colour key", LWA_COLORKEY, 0, red, kDesktop},
      {"both", LWA_ALPHA | LWA_COLORKEY, 64, LerpPixel(red, kDesktop, 64), kDesktop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The window spans 100..150 on each axis. Point 130,130 lies in the red body, and 115,115 lies
    // in the inner square.
    HWND a = Make("a", WS_POPUP, 100, 100, 50, 50, nullptr, WS_EX_LAYERED);
    PaintWith(a, clRed, clFuchsia);
    ASSERT_TRUE(SetLayeredWindowAttributes(a, 0x00FF00FF, c.alpha, c.flags));
    ShowWindow(a, SW_SHOW);
    // Pumping lets WM_PAINT run before the screen is read.
    desktop_.Pump();
    EXPECT_EQ(At(130, 130), c.body);
    EXPECT_EQ(At(115, 115), c.keyed);
    uint32_t key = 0;
    uint8_t alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(a, &key, &alpha, &flags));
    EXPECT_EQ(key, 0x00FF00FFu);
    EXPECT_EQ(flags, c.flags);
    // Colour-keyed pixels let the pointer through to the desktop.
    EXPECT_EQ(WindowFromPoint({115, 115}) == a, (c.flags & LWA_COLORKEY) == 0);
    // Each case destroys its window, so the next one starts fresh at the same place.
    DestroyWindow(a);
  }
}

TEST_F(LayeredTest, PerPixelPictureComposesWithItsAlpha) {
  TBitmap32 pic;
  FillPicture(pic);
  struct Case {
    const char* what;
    DWORD flags;
    uint8_t constAlpha, format;
    TColor32 left, right, corner;
  };
  // "constant only" passes AlphaFormat 0, so the picture's alpha is ignored and its pixels count
  // as opaque (0x80808080 becomes 0xFF808080, the corner 0xFF000000) before constant alpha 128
  // applies. "opaque" copies the colours with no blending at all.
  const Case cases[] = {
      {"per pixel", ULW_ALPHA, 255, AC_SRC_ALPHA, 0xFF00FF00, Over(0x80808080, kDesktop), kDesktop},
      {"per pixel and constant", ULW_ALPHA, 128, AC_SRC_ALPHA, Over(0xFF00FF00, kDesktop, 128),
       Over(0x80808080, kDesktop, 128), kDesktop},
      {"constant only", ULW_ALPHA, 128, 0, Over(0xFF00FF00, kDesktop, 128), Over(0xFF808080, kDesktop, 128),
       Over(0xFF000000, kDesktop, 128)},
      {"opaque", ULW_OPAQUE, 255, AC_SRC_ALPHA, 0xFF00FF00, 0xFF808080, 0xFF000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Created 10 x 10 at the origin; UpdateLayeredWindow must move and resize it to pos and size,
    // which the rectangle check confirms.
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_LAYERED);
    BLENDFUNCTION bf;
    bf.SourceConstantAlpha = c.constAlpha;
    bf.AlphaFormat = c.format;
    const TPoint pos{200, 100};
    const TSize size{100, 100};
    const TPoint from{0, 0};
    ASSERT_TRUE(UpdateLayeredWindow(a, &pos, &size, &pic, &from, 0, &bf, c.flags));
    TRect r;
    GetWindowRect(a, r);
    EXPECT_EQ(r, Bounds(200, 100, 100, 100));
    // Sample points: 25,50 lies in the green half, 75,50 in the half-transparent half, 5,5 in the
    // transparent corner.
    EXPECT_EQ(At(200 + 25, 100 + 50), c.left);
    EXPECT_EQ(At(200 + 75, 100 + 50), c.right);
    EXPECT_EQ(At(200 + 5, 100 + 5), c.corner);
    // Such a window is not asked to paint, and has no attributes to report.
    ClearLog();
    // A window fed by UpdateLayeredWindow gets no WM_PAINT after invalidation, and the attribute
    // query fails because SetLayeredWindowAttributes was never called.
    InvalidateRect(a, nullptr, true);
    desktop_.Pump();
    EXPECT_TRUE(Log({WM_PAINT}).empty());
    EXPECT_FALSE(GetLayeredWindowAttributes(a, nullptr, nullptr, nullptr));
    DestroyWindow(a);
  }
}

// The surface takes the picture from the source position: pixels the source does not
// cover are transparent, colour-keyed ones too, and without per-pixel alpha all are opaque.
TEST_F(LayeredTest, PictureIsTakenFromTheSourcePosition) {
  TBitmap32 pic(6, 5);
  // Column 2 is keyed and has alpha 0x40. Every other pixel has alpha 0x80 and its own colour, y *
  // 16 + x; pixel (3, 1), for example, is 0x80000013.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) pic.SetPixel(x, y, x == 2 ? 0x40102030u : 0x80000000u | static_cast<uint32_t>(y * 16 + x));
  const uint32_t key = 0x302010;  // COLORREF of column 2's colour
  // Covers offsets inside, before and past the picture, a size larger than the picture (9 x 7),
  // ULW_OPAQUE, and the colour key with and without ULW_ALPHA.
  const struct {
    TPoint from;
    TSize size;
    DWORD flags;
  } cases[] = {
      {{0, 0}, {6, 5}, ULW_ALPHA}, {{2, 1}, {6, 5}, ULW_ALPHA},  {{-2, -1}, {5, 4}, ULW_ALPHA},
      {{0, 0}, {9, 7}, ULW_ALPHA}, {{1, 0}, {4, 3}, ULW_OPAQUE}, {{0, 0}, {6, 5}, ULW_ALPHA | ULW_COLORKEY},
      {{-1, 2}, {8, 5}, ULW_COLORKEY},
  };
  BLENDFUNCTION bf;
  bf.AlphaFormat = AC_SRC_ALPHA;
  for (const auto& c : cases) {
    // The window is made 3 x 3, but its surface must take the size passed to UpdateLayeredWindow.
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 3, 3, nullptr, WS_EX_LAYERED);
    const TPoint pos{50, 50};
    ASSERT_TRUE(UpdateLayeredWindow(a, &pos, &c.size, &pic, &c.from, key, &bf, c.flags));
    const TBitmap32* surface = WindowSurface(a);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->Width(), c.size.cx);
    ASSERT_EQ(surface->Height(), c.size.cy);
    for (int y = 0; y < c.size.cy; ++y)
      for (int x = 0; x < c.size.cx; ++x) {
        // Surface (x, y) reads the picture at from + (x, y). With from {-2, -1}, surface (0, 0)
        // maps to (-2, -1), which is outside, so 0 is expected; surface (4, 3) maps to (2, 2).
        const int sx = c.from.X + x, sy = c.from.Y + y;
        TColor32 want = sx >= 0 && sy >= 0 && sx < 6 && sy < 5 ? pic.Pixel(sx, sy) : 0;
        // The keyed test comes first, so a keyed pixel stays 0 even without ULW_ALPHA. An
        // uncovered 0 is not keyed, so under ULW_COLORKEY alone it becomes 0xFF000000.
        if ((c.flags & ULW_COLORKEY) != 0 && (want & 0xFFFFFF) == 0x102030) want = 0;
        else if ((c.flags & ULW_ALPHA) == 0) want |= 0xFF000000u;
        EXPECT_EQ(surface->Pixel(x, y), want) << c.from.X << "," << c.from.Y << " flags " << c.flags << " at " << x << "," << y;
      }
    DestroyWindow(a);
  }
}

TEST_F(LayeredTest, PointerFallsThroughTransparentPixels) {
  // This window covers 0..400, so any pixel that lets the pointer through resolves to it.
  HWND below = Make("below", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400);
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_LAYERED);
  TBitmap32 pic;
  FillPicture(pic);
  BLENDFUNCTION bf;
  bf.AlphaFormat = AC_SRC_ALPHA;
  const TPoint pos{100, 100};
  const TSize size{100, 100};
  // With a null source position the picture fills the window from its origin. At 100,100 the
  // corner spans 100..110, so 105,105 has alpha 0.
  ASSERT_TRUE(UpdateLayeredWindow(a, &pos, &size, &pic, nullptr, 0, &bf, ULW_ALPHA));
  EXPECT_EQ(WindowFromPoint({105, 105}), below);  // alpha 0
  EXPECT_EQ(WindowFromPoint({125, 150}), a);
  EXPECT_EQ(WindowFromPoint({175, 150}), a);      // half transparent still catches it
  // Constant alpha 0 makes every pixel transparent.
  bf.SourceConstantAlpha = 0;
  ASSERT_TRUE(UpdateLayeredWindow(a, nullptr, nullptr, nullptr, nullptr, 0, &bf, ULW_ALPHA));
  EXPECT_EQ(WindowFromPoint({125, 150}), below);
  // WS_EX_TRANSPARENT lets everything through, layered or not.
  SetWindowLong(below, GWL_EXSTYLE, WS_EX_TRANSPARENT);
  EXPECT_TRUE(win::LetsMouseThrough(*win::Find(below), {1, 1}));
}

TEST_F(LayeredTest, OnlyLayeredTopLevelWindowsTakeAttributes) {
  HWND plain = Make("plain", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, plain, WS_EX_LAYERED);
  TBitmap32 pic(10, 10);
  BLENDFUNCTION bf;
  // plain is not layered, and child is layered but is not top-level, so both calls fail.
  EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
  EXPECT_FALSE(SetLayeredWindowAttributes(child, 0, 128, LWA_ALPHA));
  EXPECT_FALSE(UpdateLayeredWindow(plain, nullptr, nullptr, &pic, nullptr, 0, &bf, ULW_ALPHA));
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_LAYERED);
  // Even on a layered top-level window, ULW_ALPHA with no blend function fails.
  EXPECT_FALSE(UpdateLayeredWindow(a, nullptr, nullptr, &pic, nullptr, 0, nullptr, ULW_ALPHA));
}

TEST_F(LayeredTest, RoundRegionClipsTheScreenAndTheHitTest) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
  PaintWith(a, clRed);
  // Region coordinates are window-relative: 100,100 falls in the cut top-left corner, 150,100 and
  // 199,150 fall mid-edge inside, and 199,199 falls in the cut bottom-right corner.
  SetWindowRgn(a, CreateRoundRectRgn(0, 0, 101, 101, 40, 40), true);
  desktop_.Pump();
  EXPECT_EQ(At(100, 100), kDesktop);    // the corner shows the desktop
  EXPECT_EQ(At(150, 100), Color32(clRed));
  EXPECT_EQ(At(199, 150), Color32(clRed));
  EXPECT_EQ(At(199, 199), kDesktop);
  EXPECT_NE(WindowFromPoint({101, 101}), a);
  EXPECT_EQ(WindowFromPoint({150, 150}), a);
  // Children are clipped by their top-level window's region too.
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 0, 0, 30, 30, a);
  HDC dc = GetDC(c);
  TRect box;
  // The child spans 0..30 and overlaps the rounded corner, so its clip is not a plain rectangle.
  EXPECT_EQ(GetClipBox(dc, box), COMPLEXREGION);
  ReleaseDC(c, dc);
}

TEST_F(LayeredTest, ScreenDCCopiesTheScreenAndMinimisedWindowsAreNotOnIt) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 100, 100);
  PaintWith(a, clRed);
  desktop_.Pump();
  TBitmap32 copy(4, 4);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateBitmapDC(&copy);
  // The copy's pixel (2, 2) comes from screen 150,150, inside the red window.
  EXPECT_TRUE(BitBlt(dc, 0, 0, 4, 4, screen, 148, 148, SRCCOPY));  // screen coordinates
  EXPECT_EQ(copy.Pixel(2, 2), Color32(clRed));
  EXPECT_TRUE(BitBlt(dc, 0, 0, 4, 4, screen, 0, 0, SRCCOPY));
  EXPECT_EQ(copy.Pixel(2, 2), Color32(clBackground));
  // The screen DC belongs to no window.
  EXPECT_EQ(WindowFromDC(screen), nullptr);
  EXPECT_TRUE(ReleaseDC(nullptr, screen));
  DeleteDC(dc);
  // A minimised window leaves the screen; restoring it paints it back.
  ShowWindow(a, SW_MINIMIZE);
  desktop_.Pump();
  EXPECT_EQ(At(150, 150), kDesktop);
  ShowWindow(a, SW_RESTORE);
  desktop_.Pump();
  EXPECT_EQ(At(150, 150), Color32(clRed));
}

// Two overlapping windows, one translucent and layered, one round; saved as PNG next to the
// test binary for a look, and read back to check what was written.
TEST_F(LayeredTest, SavesTheScreenAsPng) {
  HWND round = Make("round", WS_POPUP | WS_VISIBLE, 40, 40, 160, 120);
  PaintWith(round, clNavy, clYellow);
  // 45,45 lies inside the window's bounding box but outside the ellipse.
  SetWindowRgn(round, CreateEllipticRgn(0, 0, 161, 121), true);
  HWND glass = Make("glass", WS_OVERLAPPEDWINDOW, 120, 80, 200, 150, nullptr, WS_EX_LAYERED);
  SetWindowText(glass, u"Translucent");
  PaintWith(glass, clWhite);
  SetLayeredWindowAttributes(glass, 0, 160, LWA_ALPHA);
  // The alpha is set before showing, as in the first test.
  ShowWindow(glass, SW_SHOW);
  desktop_.Pump();
  const std::filesystem::path file =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "paint_scene.png";
  desktop_.SaveScreenshot(file.string());
  TBitmap32 back;
  back.LoadFromFile(Utf8ToString(file.string()));
  const TBitmap32 shot = desktop_.Screenshot();
  ASSERT_EQ(back.Width(), shot.Width());
  // Each sample must survive the PNG round trip unchanged.
  for (const TPoint p : {TPoint{0, 0}, TPoint{45, 45}, TPoint{120, 100}, TPoint{200, 180}, TPoint{300, 200}})
    EXPECT_EQ(back.Pixel(p.X, p.Y), shot.Pixel(p.X, p.Y)) << p.X << "," << p.Y;
  EXPECT_EQ(shot.Pixel(45, 45), kDesktop);               // outside the ellipse
  // 100,100 is inside the ellipse and left of the glass, which starts at x 120.
  EXPECT_EQ(shot.Pixel(100, 100), Color32(clNavy));      // inside, not under the glass
  // 300,200 lies within the glass (120..320, 80..230) and right of the ellipse (40..200), so white
  // blends straight over the desktop at alpha 160.
  EXPECT_EQ(shot.Pixel(300, 200), LerpPixel(clWhite32, kDesktop, 160));
}

// Whether per-pixel alpha is composited: on by default on the headless desktop; switching it
// tells the top-level windows once per change.
TEST_F(LayeredTest, CompositionCanBeSwitchedAndWindowsHearOfIt) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, WS_EX_LAYERED);
  bool on = false;
  EXPECT_TRUE(DwmIsCompositionEnabled(on));
  EXPECT_TRUE(on);
  ClearLog();
  desktop_.SetCompositionEnabled(false);
  // The repeated false is no change and sends nothing, so the log holds one message for the switch
  // off and one for the switch back on.
  desktop_.SetCompositionEnabled(false);
  EXPECT_TRUE(DwmIsCompositionEnabled(on));
  EXPECT_FALSE(on);
  desktop_.SetCompositionEnabled(true);
  EXPECT_EQ(Log({WM_DWMCOMPOSITIONCHANGED}),
            (std::vector<std::string>{"a: WM_DWMCOMPOSITIONCHANGED", "a: WM_DWMCOMPOSITIONCHANGED"}));
  DestroyWindow(a);
}

}  // namespace
}  // namespace kv::test
