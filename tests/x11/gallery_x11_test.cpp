// The gallery on a real X server: it appears as the headless desktop draws it, moves and
// sizes by the mouse, minimises and restores, and takes clicks and typing.
#include "GalleryForm.h"
#include "bars/uKvSkinTabs.h"
#include "bars/uKvSkinTabset.h"
#include "bars/uKvSkinToolbar.h"
#include "XvfbFixture.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/win/Gdi.h"
#include "platform/win/Window.h"
#include "platform/win/WinConsts.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include <thread>

#include "platform/win/MessageLoop.h"

#include <X11/Xlib.h>

namespace kv::test {

namespace {

TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// The number of pixels of the window that differ, and the first one. Pixels outside the
// window's region (its rounded corners) show whatever lies behind the window and are skipped.
// Pixels of a and b that differ inside the window's region (all of it when it has none),
// leaving out the rectangles in `covered` (coordinates of a and b).
std::string Difference(const TBitmap32& a, const TBitmap32& b, HWND window, const std::vector<TRect>& covered = {}) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
  auto isCovered = [&covered](int x, int y) {
    return std::any_of(covered.begin(), covered.end(), [x, y](const TRect& r) { return PtInRect(r, TPoint{x, y}); });
  };
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  const bool shaped = GetWindowRgn(window, rgn) != 0;
  int count = 0;
  std::string first;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((!shaped || PtInRegion(rgn, x, y)) && !isCovered(x, y) &&
          (a.Pixel(x, y) | 0xFF000000u) != (b.Pixel(x, y) | 0xFF000000u) && count++ == 0)
        first = " first at " + std::to_string(x) + "," + std::to_string(y);
  DeleteObject(rgn);
  return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
}

// The parts of `area` that visible windows above `window` cover (the caption-bar edit's host
// floats over the caption), in coordinates relative to the area.
std::vector<TRect> CoveredAbove(HWND window, const TRect& area) {
  std::vector<TRect> out;
  for (HWND h = GetWindow(window, GW_HWNDPREV); h != nullptr; h = GetWindow(h, GW_HWNDPREV)) {
    if (!IsWindowVisible(h)) continue;
    TRect r = WindowRect(h);
    OffsetRect(r, -area.Left, -area.Top);
    out.push_back(r);
  }
  return out;
}

}  // namespace

class GalleryX11Test : public XvfbTest {
 protected:
  // The gallery as the headless desktop shows it, drawn once before any X11 desktop exists.
  static void SetUpTestSuite() {
    THeadlessDesktop headless;
    auto* form = new gallery::TGalleryForm(&Application());
    form->Show();
    headless.Pump();
    const TBitmap32 shot = headless.Screenshot(WindowRect(form->WindowHandle()));
    Reference().Assign(&shot);
    form->Free();
    DoneApplication();
  }
  static TBitmap32& Reference() {
    static TBitmap32 shot;
    return shot;
  }

  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped()) return;
    MoveMouse(2, 2);  // away from the form, so nothing is hot
    form_ = new gallery::TGalleryForm(&Application());
    form_->Show();
    hwnd_ = form_->WindowHandle();
    Settle(100);
  }
  void TearDown() override {
    if (form_ != nullptr) form_->Free();
    XvfbTest::TearDown();
  }

  // Where the server has the X window, and whether it is viewable.
  TRect ServerRect(bool* viewable = nullptr) {
    auto* d = XOpenDisplay(Display().c_str());
    XWindowAttributes a{};
    const Window xid = desktop_->XWindowOf(hwnd_);
    int x = 0, y = 0;
    Window child;
    XGetWindowAttributes(d, xid, &a);
    XTranslateCoordinates(d, xid, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    XCloseDisplay(d);
    if (viewable != nullptr) *viewable = a.map_state == IsViewable;
    return Bounds(x, y, a.width, a.height);
  }

  gallery::TGalleryForm* form_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(GalleryX11Test, AppearsAsTheHeadlessDesktopDrawsIt) {
  bool viewable = false;
  EXPECT_EQ(ServerRect(&viewable), WindowRect(hwnd_));
  EXPECT_TRUE(viewable);
  const TBitmap32 shot = desktop_->Screenshot(WindowRect(hwnd_));
  EXPECT_EQ(Difference(shot, Reference(), hwnd_), "");
}

TEST_F(GalleryX11Test, MovesAndSizesThroughTheMoveSizeLoop) {
  const TRect start = WindowRect(hwnd_);
  Drag({start.Left + 200, start.Top + 10}, {start.Left + 320, start.Top + 80});  // the caption
  TRect moved = start;
  OffsetRect(moved, 120, 70);
  EXPECT_EQ(WindowRect(hwnd_), moved);
  EXPECT_EQ(ServerRect(), moved);

  Drag({moved.Right - 2, moved.Bottom - 2}, {moved.Right + 58, moved.Bottom + 38});  // the corner
  const TRect sized = Rect(moved.Left, moved.Top, moved.Right + 60, moved.Bottom + 40);
  EXPECT_EQ(WindowRect(hwnd_), sized);
  EXPECT_EQ(ServerRect(), sized);
  // The new area is drawn: the server shows what the surface holds.
  Settle(100);
  TBitmap32 expected;
  expected.Assign(WindowSurface(hwnd_));
  EXPECT_EQ(Difference(desktop_->Screenshot(sized), expected, hwnd_, CoveredAbove(hwnd_, sized)), "");
}

TEST_F(GalleryX11Test, MinimisesAndRestores) {
  ShowWindow(hwnd_, SW_MINIMIZE);
  Settle();
  bool viewable = true;
  ServerRect(&viewable);
  EXPECT_FALSE(viewable);
  ShowWindow(hwnd_, SW_RESTORE);
  Settle(100);
  EXPECT_EQ(ServerRect(&viewable), WindowRect(hwnd_));
  EXPECT_TRUE(viewable);
  EXPECT_EQ(Difference(desktop_->Screenshot(WindowRect(hwnd_)), Reference(), hwnd_), "");
}

TEST_F(GalleryX11Test, ClicksAndTypingReachTheRightControls) {
  ASSERT_TRUE(form_->ShowPage("edits"));
  Settle();
  Click(Centre(WindowRect(form_->Button()->WindowHandle())).X, Centre(WindowRect(form_->Button()->WindowHandle())).Y);
  EXPECT_EQ(form_->Clicks(), 1);
  const TPoint edit = Centre(WindowRect(form_->Edit()->WindowHandle()));
  Click(edit.X, edit.Y);
  EXPECT_EQ(GetFocus(), form_->Edit()->WindowHandle());
  Type("Hello, World! 42");
  EXPECT_EQ(form_->Edit()->Text(), u"Hello, World! 42");
  // Characters a US layout has no key for arrive as text.
  TypeKeysym(0xE9);          // é
  TypeKeysym(0x1004E2D);     // 中, a Unicode keysym
  EXPECT_EQ(form_->Edit()->Text(), u"Hello, World! 42é中");
  EXPECT_EQ(form_->Clicks(), 1);
}

// The tool bar turns the pages and shows the button under the pointer hot; a click on a tab
// turns to that tab's page.
TEST_F(GalleryX11Test, ToolBarAndTabsFollowThePointer) {
  TKvSkinToolbar* bar = form_->Toolbar();
  auto itemCentre = [&](int index) {
    const TRect r = static_cast<TKvSkinToolbarItem*>(bar->Items()->Items(index))->Rect();
    return bar->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  const TPoint next = itemCentre(1);
  MoveMouse(next.X, next.Y);
  Settle();
  EXPECT_EQ(bar->HotItemIndex(), 1);
  Click(next.X, next.Y);
  Settle();
  EXPECT_EQ(form_->PageName(), gallery::GalleryPages()[1].name);
  const TPoint back = itemCentre(0);
  Click(back.X, back.Y);
  Settle();
  EXPECT_EQ(form_->PageName(), gallery::GalleryPages()[0].name);

  // The tab of the "bars" page, found by its rectangle.
  TKvSkinPageControl* book = form_->Book();
  int barsIndex = 0;
  while (gallery::GalleryPages()[barsIndex].name != std::string("bars")) ++barsIndex;
  TRect tab;
  SendMessage(book->WindowHandle(), TCM_GETITEMRECT, barsIndex, reinterpret_cast<LPARAM>(&tab));
  const TPoint at = book->ClientToScreen({(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
  Click(at.X, at.Y);
  Settle();
  EXPECT_EQ(form_->PageName(), "bars");
}

// On the real server a tab of the tab set is dragged: the first tab dropped on the third takes
// its place.
TEST_F(GalleryX11Test, TabsReorderByDragging) {
  ASSERT_TRUE(form_->ShowPage("bars"));
  Settle(100);
  TKvSkinTabset* tabs = nullptr;
  for (int i = 0; i < form_->ComponentCount() && tabs == nullptr; ++i)
    tabs = dynamic_cast<TKvSkinTabset*>(form_->Components(i));
  ASSERT_NE(tabs, nullptr);
  auto caption = [&](int index) { return static_cast<TKvSkinToolbarItem*>(tabs->Items()->Items(index))->Text()->Text(); };
  auto centre = [&](int index) {
    const TRect r = static_cast<TKvSkinToolbarItem*>(tabs->Items()->Items(index))->Rect();
    return tabs->ClientToScreen({(r.Left + r.Right) / 2 - 20, (r.Top + r.Bottom) / 2});
  };
  const String first = caption(0);
  Drag(centre(0), centre(2));
  Settle(100);
  EXPECT_EQ(tabs->Items()->Count(), 4);  // the placeholder is gone
  EXPECT_EQ(caption(2), first);
}

namespace {
int gTicks = 0;
void CountTick(HWND, UINT, uintptr_t, DWORD) { ++gTicks; }
}  // namespace

// The application's loop waits on the connection and the clock together: timers fire while
// nothing comes from the server, and a close request from the window manager ends the loop.
TEST_F(GalleryX11Test, RunsUntilTheWindowManagerClosesIt) {
  gTicks = 0;
  const uintptr_t timer = SetTimer(nullptr, 0, 20, &CountTick);
  const Window xid = desktop_->XWindowOf(hwnd_);
  std::thread windowManager([&] {
    usleep(300000);
    ::Display* d = XOpenDisplay(Display().c_str());
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    XSendEvent(d, xid, False, NoEventMask, &ev);
    XCloseDisplay(d);
  });
  Application().SetMainForm(form_);
  Application().Run();
  windowManager.join();
  KillTimer(nullptr, timer);
  EXPECT_GE(gTicks, 5);
  EXPECT_FALSE(IsWindowVisible(hwnd_));
}

}  // namespace kv::test
