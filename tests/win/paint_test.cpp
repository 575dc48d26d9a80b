// The paint cycle: message order, RedrawWindow's flags, which windows paint and where their
// pixels may go (clip children / clip siblings), what a move or size invalidates, and DC
// state (SaveDC / RestoreDC, viewport, clip) and drawing through DCs.
#include "WinFixture.h"

namespace kv::test {
namespace {

constexpr TColor32 kWhite = 0xFFFFFFFF;  // the logging class's background

class PaintTest : public WinTest {
 protected:
  // Screen pixels that no window covers read as opaque black, which is distinct from the white
  // class background.
  PaintTest() { desktop_.SetDesktopColor(0xFF000000); }

  // Paints its whole client area in one colour through BeginPaint's DC.
  void PaintWith(HWND h, TColor c) {
    // Captures the colour by value, so the handler keeps working after PaintWith returns. The DC
    // from BeginPaint limits the fill to the update region.
    OnMessage(h, [c](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, ps);
      TRect client;
      GetClientRect(hwnd, client);
      FillRect(dc, client, c);
      EndPaint(hwnd, ps);
      return true;
    });
  }

  // Reads one screen pixel through a 1x1 screenshot.
  TColor32 At(int32_t x, int32_t y) { return desktop_.Screenshot(Bounds(x, y, 1, 1)).Pixel(0, 0); }

  static std::vector<std::string> Lines(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }
};

// The filter Log uses to keep only the three paint messages.
const std::vector<UINT> kPaintMessages = {WM_NCPAINT, WM_ERASEBKGND, WM_PAINT};

TEST_F(PaintTest, ShowingPaintsFrameAndBackgroundAtOnceAndClientLater) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
  ClearLog();
  // Without activation, whose frame repaint would come on top.
  ShowWindow(a, SW_SHOWNA);
  // Showing sends the frame paint and the erase at once, while WM_PAINT waits for the loop.
  EXPECT_EQ(Log(kPaintMessages), Lines({"a: WM_NCPAINT", "a: WM_ERASEBKGND"}));
  desktop_.Pump();
  EXPECT_EQ(Log(kPaintMessages), Lines({"a: WM_NCPAINT", "a: WM_ERASEBKGND", "a: WM_PAINT"}));
  // Nothing is left to paint: no second WM_PAINT.
  ClearLog();
  desktop_.Pump();
  EXPECT_TRUE(Log(kPaintMessages).empty());
  // The default frame and the class background are on the screen.
  TPoint c{0, 0};
  // The client origin in screen coordinates, for checking the class background.
  ClientToScreen(a, c);
  EXPECT_EQ(At(c.X + 5, c.Y + 5), kWhite);
  // Not activated, the caption is drawn in the inactive caption colour.
  EXPECT_EQ(At(10 + 6, 10 + 6), Color32(clInactiveCaption));
  EXPECT_EQ(At(10, 10), Color32(clBtnShadow));
}

TEST_F(PaintTest, RedrawWindowFlags) {
  struct Case {
    const char* what;
    UINT first, second;
    std::vector<std::string> now, later;
  };
  // Each case lists what arrives during the RedrawWindow calls ("now") and what the next pump
  // delivers ("later"). WM_ERASEBKGND and WM_NCPAINT logged after WM_PAINT come from inside the
  // paint handler's BeginPaint. RDW_ERASENOW moves only those two forward; RDW_UPDATENOW moves all
  // three. RDW_NOERASE, RDW_VALIDATE | RDW_NOFRAME and RDW_NOINTERNALPAINT, given in the second
  // call, take back what the first one asked for.
  const Case cases[] = {
      {"invalidate", RDW_INVALIDATE, 0, {}, {"a: WM_PAINT"}},
      {"erase in BeginPaint", RDW_INVALIDATE | RDW_ERASE, 0, {}, {"a: WM_PAINT", "a: WM_ERASEBKGND"}},
      {"frame too", RDW_INVALIDATE | RDW_ERASE | RDW_FRAME, 0, {},
       {"a: WM_PAINT", "a: WM_NCPAINT", "a: WM_ERASEBKGND"}},
      {"erase now", RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ERASENOW, 0,
       {"a: WM_NCPAINT", "a: WM_ERASEBKGND"}, {"a: WM_PAINT"}},
      {"update now", RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW, 0,
       {"a: WM_PAINT", "a: WM_NCPAINT", "a: WM_ERASEBKGND"}, {}},
      {"internal paint", RDW_INTERNALPAINT, 0, {}, {"a: WM_PAINT"}},
      {"no erase", RDW_INVALIDATE | RDW_ERASE, RDW_NOERASE, {}, {"a: WM_PAINT"}},
      {"validated", RDW_INVALIDATE | RDW_ERASE | RDW_FRAME, RDW_VALIDATE | RDW_NOFRAME, {}, {}},
      {"internal paint taken back", RDW_INTERNALPAINT, RDW_NOINTERNALPAINT, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh window per case, pumped and logged from a clean state, so no case inherits another's
    // invalid area.
    HWND a = Make("a", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 100, 80);
    desktop_.Pump();
    ClearLog();
    RedrawWindow(a, nullptr, nullptr, c.first);
    if (c.second != 0) RedrawWindow(a, nullptr, nullptr, c.second);
    EXPECT_EQ(Log(kPaintMessages), c.now);
    ClearLog();
    desktop_.Pump();
    EXPECT_EQ(Log(kPaintMessages), c.later);
    // Destroyed so the next case's window named "a" is the only one logging.
    DestroyWindow(a);
  }
}

TEST_F(PaintTest, InvalidationReachesChildrenByTheClipChildrenRule) {
  struct Case {
    const char* what;
    uint32_t parentStyle;
    UINT flags;
    std::vector<std::string> painted;
  };
  // Invalidation reaches the child unless the parent has WS_CLIPCHILDREN or the call says
  // RDW_NOCHILDREN. RDW_ALLCHILDREN reaches it even past WS_CLIPCHILDREN.
  const Case cases[] = {
      {"children follow", 0, RDW_INVALIDATE, {"p: WM_PAINT", "c: WM_PAINT"}},
      {"clip children keeps them out", WS_CLIPCHILDREN, RDW_INVALIDATE, {"p: WM_PAINT"}},
      {"all children", WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, {"p: WM_PAINT", "c: WM_PAINT"}},
      {"no children", 0, RDW_INVALIDATE | RDW_NOCHILDREN, {"p: WM_PAINT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND p = Make("p", WS_POPUP | WS_VISIBLE | c.parentStyle, 0, 0, 200, 200);
    Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p);
    desktop_.Pump();
    ClearLog();
    RedrawWindow(p, nullptr, nullptr, c.flags);
    desktop_.Pump();
    EXPECT_EQ(Log({WM_PAINT}), c.painted);
    DestroyWindow(p);
  }
  // A rectangle away from the child leaves it alone.
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p);
  desktop_.Pump();
  ClearLog();
  // Rect takes right and bottom rather than a size: this covers 100..150, while the child covers
  // 10..60.
  const TRect far = Rect(100, 100, 150, 150);
  InvalidateRect(p, &far, true);
  desktop_.Pump();
  EXPECT_EQ(Log({WM_PAINT}), Lines({"p: WM_PAINT"}));
}

// Parent red, b blue below c green, overlapping at (30..60, 30..60) of the parent's client.
TEST_F(PaintTest, ChildrenPaintClippedBySiblingsAndParents) {
  struct Case {
    const char* what;
    uint32_t parentStyle, bStyle;
    TColor32 overlap;        // after everyone painted once
    TColor32 bAfterParent;   // b's own part after the parent alone repainted
  };
  // Sample points in the parent's client area: (15, 15) is b only, (45, 45) is the overlap, (70,
  // 70) is c only and (100, 100) is the parent only. Without WS_CLIPSIBLINGS on b, b paints over c
  // at the overlap. Without WS_CLIPCHILDREN, the parent's lone repaint covers b with red.
  const Case cases[] = {
      {"nothing clipped: the lower sibling paints last", 0, 0, Color32(clBlue), Color32(clRed)},
      {"clip siblings", 0, WS_CLIPSIBLINGS, Color32(clLime), Color32(clRed)},
      {"clip children", WS_CLIPCHILDREN, WS_CLIPSIBLINGS, Color32(clLime), Color32(clBlue)},
      // The client area starts 1 pixel in: siblings are placed from it, not from the window.
      {"clip siblings in a framed parent", WS_BORDER, WS_CLIPSIBLINGS, Color32(clLime), Color32(clRed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND p = Make("p", WS_POPUP | WS_VISIBLE | c.parentStyle, 100, 100, 120, 120);
    HWND b = Make("b", WS_CHILD | WS_VISIBLE | c.bStyle, 10, 10, 50, 50, p);
    HWND g = Make("c", WS_CHILD | WS_VISIBLE, 30, 30, 50, 50, p);
    PaintWith(p, clRed);
    PaintWith(b, clBlue);
    PaintWith(g, clLime);
    // RDW_ALLCHILDREN makes every window repaint even where the parent has WS_CLIPCHILDREN.
    RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    desktop_.Pump();
    EXPECT_EQ(At(100 + 15, 100 + 15), Color32(clBlue));
    EXPECT_EQ(At(100 + 45, 100 + 45), c.overlap);
    EXPECT_EQ(At(100 + 70, 100 + 70), Color32(clLime));
    EXPECT_EQ(At(100 + 100, 100 + 100), Color32(clRed));
    // Only the parent repaints. This shows whether its pixels reach b's area.
    RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    desktop_.Pump();
    EXPECT_EQ(At(100 + 15, 100 + 15), c.bAfterParent);
    DestroyWindow(p);
  }
}

// A sibling with a window region takes away its shape only: b shows where c's ellipse
// leaves c's rectangle, and above c's other siblings nothing is taken away at all.
TEST_F(PaintTest, SiblingsClipByTheirWindowRegions) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 100, 100, 120, 120);
  // Made in this order, c and far lie above b, and b paints last.
  HWND b = Make("b", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 50, 50, p);
  HWND far = Make("far", WS_CHILD | WS_VISIBLE, 90, 90, 20, 20, p);
  HWND g = Make("c", WS_CHILD | WS_VISIBLE, 30, 30, 50, 50, p);
  // The ellipse spans 0..51 in c's coordinates. Its centre (25, 25) is the parent's (55, 55), and
  // c's corner (2, 2) at the parent's (32, 32) lies outside it.
  SetWindowRgn(g, CreateEllipticRgn(0, 0, 51, 51), false);
  PaintWith(p, clRed);
  PaintWith(far, clYellow);
  PaintWith(g, clLime);
  PaintWith(b, clBlue);
  RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  desktop_.Pump();
  EXPECT_EQ(At(100 + 55, 100 + 55), Color32(clLime));  // inside the ellipse
  EXPECT_EQ(At(100 + 32, 100 + 32), Color32(clBlue));  // c's corner, outside the ellipse
  EXPECT_EQ(At(100 + 15, 100 + 15), Color32(clBlue));
  // far covers the parent's 90..110 and does not overlap c, so its yellow is untouched.
  EXPECT_EQ(At(100 + 100, 100 + 100), Color32(clYellow));
  DestroyWindow(p);
}

TEST_F(PaintTest, ChildrenAreClippedToTheirParentsClientArea) {
  HWND p = Make("p", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 100, 100);
  // The parent's client area is 98x98 inside a 1 px border. The child starts at screen (61, 61)
  // and reaches past it, so only 38x38 of it can show.
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 60, 60, 100, 100, p);
  PaintWith(c, clBlue);
  desktop_.Pump();
  EXPECT_EQ(At(70, 70), Color32(clBlue));
  EXPECT_NE(At(99, 99), Color32(clBlue));  // the parent's border
  HDC dc = GetDC(c);
  TRect box;
  EXPECT_EQ(GetClipBox(dc, box), SIMPLEREGION);
  // The clip box is in the child's coordinates: 99 - 61 = 38 px in each direction.
  EXPECT_EQ(box, Rect(0, 0, 38, 38));
  EXPECT_EQ(WindowFromDC(dc), c);
  EXPECT_TRUE(ReleaseDC(c, dc));
  // The DC is already released, so a second release fails.
  EXPECT_FALSE(ReleaseDC(c, dc));
}

TEST_F(PaintTest, BeginPaintClipsToTheUpdateRegionAndValidates) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  desktop_.Pump();
  TRect seen;
  OnMessage(a, [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, ps);
    seen = ps.rcPaint;
    // The fill asks for the whole window, but only the update rectangle changes on screen.
    FillRect(dc, Rect(0, 0, 100, 100), clRed);
    EndPaint(h, ps);
    return true;
  });
  const TRect r = Rect(10, 10, 20, 30);
  InvalidateRect(a, &r, false);
  TRect update;
  EXPECT_TRUE(GetUpdateRect(a, &update, false));
  EXPECT_EQ(update, r);
  // UpdateWindow delivers the pending WM_PAINT synchronously, so seen is set when it returns.
  EXPECT_TRUE(UpdateWindow(a));
  EXPECT_EQ(seen, r);
  EXPECT_FALSE(GetUpdateRect(a, &update, false));
  EXPECT_EQ(At(15, 15), Color32(clRed));
  EXPECT_EQ(At(25, 15), kWhite);
  // Right and bottom are exclusive: x 25 and y 30 lie just outside the 10..20 by 10..30 update
  // rectangle.
  EXPECT_EQ(At(15, 30), kWhite);
}

TEST_F(PaintTest, ValidateRectTakesPartsBack) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  desktop_.Pump();
  InvalidateRect(a, nullptr, false);
  const TRect left = Rect(0, 0, 50, 100);
  ValidateRect(a, &left);
  TRect update;
  EXPECT_TRUE(GetUpdateRect(a, &update, false));
  // Validating the left half leaves the right half as the update rectangle.
  EXPECT_EQ(update, Rect(50, 0, 100, 100));
  ValidateRect(a, nullptr);
  EXPECT_FALSE(GetUpdateRect(a, &update, false));
}

TEST_F(PaintTest, SetRedrawStopsAndResumesPainting) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  desktop_.Pump();
  SendMessage(a, WM_SETREDRAW, 0, 0);
  InvalidateRect(a, nullptr, true);
  ClearLog();
  desktop_.Pump();
  // The window is invalid, but no WM_PAINT comes while redraw is off.
  EXPECT_TRUE(Log({WM_PAINT}).empty());
  SendMessage(a, WM_SETREDRAW, 1, 0);
  desktop_.Pump();
  // Turning redraw back on lets the pending invalidation paint on the next pump.
  EXPECT_EQ(Log({WM_PAINT}), Lines({"a: WM_PAINT"}));
}

TEST_F(PaintTest, MovingAChildInvalidatesItAndWhatItUncovered) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p);
  PaintWith(p, clRed);
  PaintWith(c, clBlue);
  desktop_.Pump();
  ClearLog();
  MoveWindow(c, 40, 10, 50, 50, true);
  TRect r;
  EXPECT_TRUE(GetUpdateRect(p, &r, false));
  // c moved from 10..60 to 40..90. The parent has WS_CLIPCHILDREN, so its update area is only
  // 10..40, the part c no longer covers.
  EXPECT_EQ(r, Rect(10, 10, 40, 60));  // only the part c left
  EXPECT_TRUE(GetUpdateRect(c, &r, false));
  EXPECT_EQ(r, Rect(0, 0, 50, 50));
  // The backgrounds were erased at once; the paint comes from the loop.
  EXPECT_EQ(Log({WM_ERASEBKGND}), Lines({"p: WM_ERASEBKGND", "c: WM_ERASEBKGND"}));
  desktop_.Pump();
  EXPECT_EQ(At(15, 15), Color32(clRed));
  EXPECT_EQ(At(85, 15), Color32(clBlue));
  // Hiding gives the whole rectangle back to the parent.
  ShowWindow(c, SW_HIDE);
  EXPECT_TRUE(GetUpdateRect(p, &r, false));
  // Hiding hands c's whole current rectangle, 40..90 by 10..60, to the parent.
  EXPECT_EQ(r, Rect(40, 10, 90, 60));
  desktop_.Pump();
  EXPECT_EQ(At(85, 15), Color32(clRed));
}

TEST_F(PaintTest, SizingInvalidatesWhatWasGainedOrAllForRedrawClasses) {
  WNDCLASS wc;
  wc.style = CS_HREDRAW;
  wc.lpfnWndProc = &WinTest::CALLBACK_Proc;
  wc.hbrBackground = 0x00FFFFFF;
  wc.lpszClassName = u"KvHRedrawTest";
  // hbrBackground is given as a colour value here. A later test reads such a class's brush colour
  // back as that value.
  ASSERT_NE(RegisterClass(wc), 0);
  struct Case {
    const char* what;
    bool hredraw;
    int32_t cx, cy;
    bool childDirty;
    TRect childUpdate, parentUpdate;
  };
  // The child starts at 50x50 in a WS_CLIPCHILDREN parent. Growing invalidates only the gained
  // strip, unless the class has CS_HREDRAW and the width changed, in which case the whole new
  // 80x50 client is invalid. The class has no CS_VREDRAW, so a taller window still gets only the
  // strip. Shrinking to 30 wide leaves the child valid and hands the parent 40..60 by 10..60, the
  // part the child gave up.
  const Case cases[] = {
      {"wider", false, 80, 50, true, Rect(50, 0, 80, 50), {}},
      {"taller", false, 50, 70, true, Rect(0, 50, 50, 70), {}},
      {"narrower", false, 30, 50, false, {}, Rect(40, 10, 60, 60)},
      {"wider, redraw class", true, 80, 50, true, Rect(0, 0, 80, 50), {}},
      {"taller, redraw class", true, 50, 70, true, Rect(0, 50, 50, 70), {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
    HWND c = CreateWindowEx(0, k.hredraw ? wc.lpszClassName : String(u"KvLogWindow"), String(),
                            WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p, 0);
    desktop_.Pump();
    SetWindowPos(c, nullptr, 0, 0, k.cx, k.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    TRect r;
    EXPECT_EQ(GetUpdateRect(c, &r, false), k.childDirty);
    EXPECT_EQ(r, k.childUpdate);
    GetUpdateRect(p, &r, false);
    EXPECT_EQ(r, k.parentUpdate);
    DestroyWindow(p);
  }
  UnregisterClass(wc.lpszClassName);
}

// A class's background brush and style replaced at run time: every window of the class erases
// with the new brush; a deleted brush erases nothing; the style decides what sizing redraws.
TEST_F(PaintTest, ClassBrushAndStyleReplacedAtRunTime) {
  WNDCLASS wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &WinTest::CALLBACK_Proc;
  wc.hbrBackground = 0x00FFFFFF;
  wc.lpszClassName = u"KvBrushTest";
  ASSERT_NE(RegisterClass(wc), 0);
  // Both windows share one class, so its brush and style are a single record for both.
  HWND a = CreateWindowEx(0, wc.lpszClassName, String(), WS_POPUP | WS_VISIBLE, 10, 10, 60, 40, nullptr, 0);
  HWND b = CreateWindowEx(0, wc.lpszClassName, String(), WS_POPUP | WS_VISIBLE, 100, 10, 60, 40, nullptr, 0);
  desktop_.Pump();
  EXPECT_EQ(At(20, 20), kWhite);
  const auto first = reinterpret_cast<HBRUSH>(GetClassLongPtr(a, GCLP_HBRBACKGROUND));
  uint32_t color = 0;
  ASSERT_TRUE(GetBrushColor(first, color));
  EXPECT_EQ(color, 0x00FFFFFFu);

  HBRUSH red = CreateSolidBrush(0x000000FF);  // COLORREF: $00BBGGRR
  // SetClassLongPtr returns the value it replaced.
  EXPECT_EQ(SetClassLongPtr(a, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(red)),
            reinterpret_cast<LONG_PTR>(first));
  // The change made through a shows through b, since the class record is shared.
  EXPECT_EQ(GetClassLongPtr(b, GCLP_HBRBACKGROUND), reinterpret_cast<LONG_PTR>(red));  // shared
  RedrawWindow(b, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // The COLORREF 0x000000FF has red in its low byte, so the erased pixel is pure red.
  EXPECT_EQ(At(110, 20), Color32(0xFF, 0, 0));
  WNDCLASS info;
  ASSERT_TRUE(GetClassInfo(wc.lpszClassName, info));
  // GetClassInfo reports the current brush's colour value in hbrBackground.
  EXPECT_EQ(info.hbrBackground, 0x000000FFu);

  // The application deleted the brush the class still names: the background stays as it was.
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_FALSE(DeleteObject(red));
  // With its brush deleted, the class erase paints nothing and returns 0.
  EXPECT_EQ(SendMessage(b, WM_ERASEBKGND, reinterpret_cast<WPARAM>(GetDC(b)), 0), 0);

  // Without CS_HREDRAW / CS_VREDRAW growing invalidates only the new part.
  EXPECT_EQ(SetClassLongPtr(a, GCL_STYLE, 0), static_cast<LONG_PTR>(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(GetClassLongPtr(a, GCL_STYLE), 0);
  ValidateRect(a, nullptr);
  SetWindowPos(a, nullptr, 0, 0, 80, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  TRect r;
  GetUpdateRect(a, &r, false);
  // Growing from 60 to 80 wide invalidates only the new 60..80 strip.
  EXPECT_EQ(r, Rect(60, 0, 80, 40));
  // An unknown index reads as 0, and a null window makes the set fail with 0.
  EXPECT_EQ(GetClassLongPtr(a, 12345), 0);
  EXPECT_EQ(SetClassLongPtr(nullptr, GCL_STYLE, 0), 0);
  DestroyWindow(a);
  DestroyWindow(b);
  UnregisterClass(wc.lpszClassName);
}

TEST_F(PaintTest, TopLevelWindowsRepaintOnlyWhatTheyGain) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make("b", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100);
  desktop_.Pump();
  ClearLog();
  // a keeps the pixels b covered, so uncovering them sends no WM_PAINT.
  MoveWindow(b, 300, 300, 100, 100, true);  // uncovers a: its own surface still holds it
  // a moves by (10, 10) and grows 20 px taller. Its one WM_PAINT covers what it gained.
  MoveWindow(a, 10, 10, 100, 120, true);
  desktop_.Pump();
  EXPECT_EQ(Log({WM_PAINT}), Lines({"a: WM_PAINT"}));
  TRect r;
  EXPECT_FALSE(GetUpdateRect(a, &r, false));
  // (60, 60) was under b and now shows a's kept white. (60, 125) lies in the gained part that was
  // painted.
  EXPECT_EQ(At(60, 60), kWhite);
  EXPECT_EQ(At(60, 125), kWhite);
}

TEST_F(PaintTest, SaveRestoreViewportAndClip) {
  TBitmap32 bmp(20, 20);
  bmp.Clear(clBlack32);
  HDC dc = CreateBitmapDC(&bmp);
  // With the viewport at (5, 5), the logical clip 0..10 covers device pixels 5..14.
  SetViewportOrgEx(dc, 5, 5);
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 10, 10), SIMPLEREGION);
  TRect box;
  GetClipBox(dc, box);
  EXPECT_EQ(box, Rect(0, 0, 10, 10));
  EXPECT_EQ(SaveDC(dc), 1);
  // Cutting a hole out of the rectangle makes the clip complex.
  EXPECT_EQ(ExcludeClipRect(dc, 2, 2, 4, 4), COMPLEXREGION);
  SetViewportOrgEx(dc, 0, 0);
  EXPECT_EQ(SaveDC(dc), 2);
  // A selected region counts from the DC's origin whatever the viewport says.
  HRGN rgn = CreateRectRgn(0, 0, 3, 3);
  EXPECT_EQ(SelectClipRgn(dc, rgn), SIMPLEREGION);
  DeleteObject(rgn);
  GetClipBox(dc, box);
  EXPECT_EQ(box, Rect(0, 0, 3, 3));
  // Only two saves exist, so there is no level 3 to restore.
  EXPECT_FALSE(RestoreDC(dc, 3));
  // RestoreDC(1) also drops level 2, so after this no saved state is left.
  EXPECT_TRUE(RestoreDC(dc, 1));  // back to the state before the first save
  TPoint org;
  GetViewportOrgEx(dc, org);
  EXPECT_EQ(org, Point(5, 5));
  // The fill is cut to the restored clip: device 5..14.
  FillRect(dc, Rect(-100, -100, 100, 100), clWhite);
  EXPECT_EQ(bmp.Pixel(5, 5), clWhite32);
  EXPECT_EQ(bmp.Pixel(14, 14), clWhite32);
  // Device (8, 8) is logical (3, 3), inside the excluded 2..4. It is white because the exclusion
  // was undone by the restore.
  EXPECT_EQ(bmp.Pixel(8, 8), clWhite32);  // the exclusion was after the save
  // Device (4, 4) lies outside the clip, which begins at device 5.
  EXPECT_EQ(bmp.Pixel(4, 4), clBlack32);
  EXPECT_EQ(bmp.Pixel(15, 15), clBlack32);
  EXPECT_FALSE(RestoreDC(dc, -1));  // nothing saved any more
  EXPECT_TRUE(DeleteDC(dc));
  // A deleted DC can no longer be drawn through.
  EXPECT_FALSE(FillRect(dc, Rect(0, 0, 1, 1), clRed));
}

TEST_F(PaintTest, ExcludeClipRectWithoutAClipStartsFromEverything) {
  TBitmap32 bmp(10, 10);
  bmp.Clear(clBlack32);
  HDC dc = CreateBitmapDC(&bmp);
  // With no clip set, the exclusion is taken from the whole bitmap, leaving a frame around 2..8.
  ExcludeClipRect(dc, 2, 2, 8, 8);
  FillRect(dc, Rect(0, 0, 10, 10), clRed);
  EXPECT_EQ(bmp.Pixel(1, 1), clRed32);
  EXPECT_EQ(bmp.Pixel(5, 5), clBlack32);
  // A null region removes the clip entirely.
  SelectClipRgn(dc, nullptr);
  FillRect(dc, Rect(0, 0, 10, 10), clLime);
  EXPECT_EQ(bmp.Pixel(5, 5), clLime32);
  DeleteDC(dc);
}

TEST_F(PaintTest, BitBltAndAlphaBlend) {
  TBitmap32 src(4, 4), dst(8, 8);
  src.Clear(clRed32);
  src.SetPixel(0, 0, clBlue32);
  dst.Clear(clBlack32);
  HDC s = CreateBitmapDC(&src), d = CreateBitmapDC(&dst);
  // Pixel (0, 0) of the source lands at (2, 2) and the 4x4 block ends at 5.
  EXPECT_TRUE(BitBlt(d, 2, 2, 4, 4, s, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.Pixel(2, 2), clBlue32);
  EXPECT_EQ(dst.Pixel(5, 5), clRed32);
  EXPECT_EQ(dst.Pixel(6, 6), clBlack32);
  // Overlapping copy inside one bitmap reads the pixels as they were.
  EXPECT_TRUE(BitBlt(d, 3, 2, 4, 4, d, 2, 2, SRCCOPY));
  EXPECT_EQ(dst.Pixel(3, 2), clBlue32);
  EXPECT_EQ(dst.Pixel(4, 2), clRed32);
  EXPECT_FALSE(BitBlt(d, 0, 0, 1, 1, s, 0, 0, 0x00EE0086));

  struct Case {
    const char* what;
    TColor32 source, dest;
    uint8_t constAlpha, format;
    TColor32 expected;
  };
  // Constant alpha 128 gives red 255*128/255 = 128 and blue 255*127/255 = 127. In the
  // premultiplied cases the result is source + dest*(255 - source alpha)/255. Alpha 0x80 over
  // opaque black gives 0x80 + 0x7F = 0xFF. A constant of 128 first halves the source to 0x40 in
  // every channel, so the destination keeps 0xBF of its alpha, and 0x40 + 0xBF = 0xFF.
  const Case cases[] = {
      {"constant alpha", clRed32, clBlue32, 128, 0, Color32(128, 0, 127)},
      {"premultiplied half white", 0x80808080, clBlack32, 255, AC_SRC_ALPHA, 0xFF808080},
      {"premultiplied times constant", 0x80808080, clBlack32, 128, AC_SRC_ALPHA, 0xFF404040},
      {"onto transparent", 0x80808080, 0x00000000, 255, AC_SRC_ALPHA, 0x80808080},
      {"transparent source", 0x00000000, clBlue32, 255, AC_SRC_ALPHA, clBlue32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    src.Clear(c.source);
    dst.Clear(c.dest);
    BLENDFUNCTION bf;
    bf.SourceConstantAlpha = c.constAlpha;
    bf.AlphaFormat = c.format;
    // The 4x4 source fills the 8x8 destination, so (7, 7) samples source (3, 3).
    EXPECT_TRUE(AlphaBlend(d, 0, 0, 8, 8, s, 0, 0, 4, 4, bf));  // stretched twice
    EXPECT_EQ(dst.Pixel(7, 7), c.expected);
  }
  BLENDFUNCTION bf;
  // A source block starting at (2, 2) with size 4 runs past the 4x4 bitmap.
  EXPECT_FALSE(AlphaBlend(d, 0, 0, 4, 4, s, 2, 2, 4, 4, bf));  // source outside its bitmap
  DeleteDC(s);
  DeleteDC(d);
}

TEST_F(PaintTest, RegionHandlesFailSafely) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateEllipticRgn(5, 5, 25, 25);
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  // (15, 15) lies only in the ellipse, so the union is no longer a plain rectangle.
  EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(out, 15, 15));
  EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_EQ(OffsetRgn(out, 5, 5), SIMPLEREGION);
  TRect box;
  EXPECT_EQ(GetRgnBox(out, box), SIMPLEREGION);
  // The copy of the 0..10 rectangle, shifted by (5, 5).
  EXPECT_EQ(box, Rect(5, 5, 15, 15));
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_FALSE(DeleteObject(b));
  // A deleted handle or an unknown operation makes CombineRgn fail.
  EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), RGN_ERROR);
  EXPECT_EQ(CombineRgn(out, a, a, 99), RGN_ERROR);
  EXPECT_EQ(RegionOf(b), nullptr);
  EXPECT_NE(CreateRectRgn(0, 0, 1, 1), b);  // numbers are never reused
  // A window takes its region's handle.
  HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  // A window without a region reports RGN_ERROR.
  EXPECT_EQ(GetWindowRgn(w, out), RGN_ERROR);
  EXPECT_EQ(SetWindowRgn(w, a, true), 1);
  // Once SetWindowRgn has taken a, a no longer names a live region.
  EXPECT_EQ(RegionOf(a), nullptr);
  EXPECT_EQ(GetWindowRgn(w, out), SIMPLEREGION);
  EXPECT_EQ(SetWindowRgn(w, b, true), 0);  // a dead handle changes nothing
  EXPECT_EQ(GetWindowRgn(w, out), SIMPLEREGION);
  // A null region removes the window's region.
  EXPECT_EQ(SetWindowRgn(w, nullptr, true), 1);
  EXPECT_EQ(GetWindowRgn(w, out), RGN_ERROR);
}

TEST_F(PaintTest, PrintDrawsFrameBackgroundAndChildrenIntoABitmap) {
  HWND p = Make("p", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 60, 60);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, p);
  OnMessage(c, [](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
    // The child fills its client area through the DC that WM_PRINTCLIENT passes in wParam. It
    // returns false so default handling still runs.
    if (m == WM_PRINTCLIENT) FillRect(reinterpret_cast<HDC>(w), Rect(0, 0, 20, 20), clBlue);
    return false;
  });
  TBitmap32 bmp(60, 60);
  bmp.Clear(clBlack32);
  HDC dc = CreateBitmapDC(&bmp);
  // The flags ask for the frame, the background, the client and the children, all drawn into the
  // bitmap DC.
  SendMessage(p, WM_PRINT, reinterpret_cast<WPARAM>(dc),
              PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT | PRF_CHILDREN);
  EXPECT_EQ(bmp.Pixel(0, 0), Color32(clWindowFrame));
  EXPECT_EQ(bmp.Pixel(5, 5), kWhite);
  // The child's client is offset by the parent's 1 px border plus its own position of 10, so
  // bitmap (16, 16) lies inside it.
  EXPECT_EQ(bmp.Pixel(1 + 10 + 5, 1 + 10 + 5), clBlue32);
  // (32, 32) is past the child's 20 px, back on the parent's white background.
  EXPECT_EQ(bmp.Pixel(1 + 31, 1 + 31), kWhite);
  DeleteDC(dc);
}

}  // namespace
}  // namespace kv::test
