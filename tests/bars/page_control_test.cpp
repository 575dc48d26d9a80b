// The skinned page control on a shown form: tabs moved by an offset (drawn and clicked), hiding
// and showing the tabs, refused and allowed changes, hidden tabs, the hot tab, tab sizes at two
// DPIs, pages in form files, and a picture with the built-in skin.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../controls/FormFixture.h"
#include "bars/uKvSkinBarsRegister.h"
#include "bars/uKvSkinTabs.h"
#include "controls/uKvSkinButton.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/Stream.h"
#include "platform/win/Input.h"
#include "platform/win/System.h"
#include "skin/uKvSkinIntf.h"
#include "skin/uKvSkinResManager.h"

namespace kv::test {
namespace {

constexpr TColor32 kNormal = 0xFF3050A0u;
constexpr TColor32 kHot = 0xFFE03020u;
constexpr TColor32 kDown = 0xFF20A040u;
constexpr TColor32 kWhite = 0xFFFFFFFFu;

// A 300 x 200 page control at the form's corner, on a white form at (10, 10); tab pictures
// of one colour each, so a pixel tells which picture a tab shows.
class SkinPageControlTest : public SkinFormTest {
 protected:
  SkinPageControlTest() {
    RegisterKvSkinBars();
    for (auto [id, colour] : {std::pair{u"KvSkinTab_button_normal", kNormal}, std::pair{u"KvSkinTab_button_hot", kHot},
                              std::pair{u"KvSkinTab_button_down", kDown}}) {
      TKvSkinImage& picture = pictures_[id];
      picture.SetSize(9, 9);
      picture.Clear(colour);
    }
    SetKvImageLookup([this](const TKvResID& id, bool) -> TKvSkinImage* {
      auto it = pictures_.find(id);
      return it == pictures_.end() ? nullptr : &it->second;
    });
    form->SetColor(clWhite);
    pages = Place<TKvSkinPageControl>(form, 0, 0, 300, 200);
  }
  ~SkinPageControlTest() override { SetKvImageLookup(nullptr); }

  void AddPages(int count, int tabWidth = 60) {
    for (int i = 0; i < count; ++i) {
      auto* page = new TKvSkinTabSheet(form);
      page->SetPageControl(pages);
      page->SetName(Utf8ToString("Sheet" + std::to_string(sheets.size())));
      page->SetCaption(Utf8ToString("P" + std::to_string(i)));
      sheets.push_back(page);
    }
    pages->SetTabWidth(tabWidth);
    pages->SetActivePage(sheets[0]);
  }
  // The control's pixel at a client point, as the screen shows it.
  TColor32 At(int x, int y) { return desktop_.Screenshot(Rect(10, 10, 310, 210)).Pixel(x, y); }
  void Move(int x, int y) { desktop_.MoveMouse(10 + x, 10 + y); }
  void Click(int x, int y) { desktop_.Click(10 + x, 10 + y); }

  std::map<std::u16string, TKvSkinImage> pictures_;
  TKvSkinPageControl* pages = nullptr;
  std::vector<TKvSkinTabSheet*> sheets;
};

// 60-pixel tabs, 26 high: tab i is drawn over [60 i, 60 i + 60) x [0, 26), moved by the
// offset; the tab control itself lays them out 2 pixels further in and knows no offset.
TEST_F(SkinPageControlTest, TabsMovedByTheOffsetAreDrawnAndClickedWhereTheyShow) {
  struct Case {
    int dx, dy;
    TPoint click;  // on the drawn second tab, over another tab of the tab control's own layout
  };
  const Case cases[] = {{20, 0, {130, 13}}, {-20, 0, {45, 13}}};
  AddPages(3);
  Show();
  Move(250, 150);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    pages->SetActivePage(sheets[0]);
    pages->TabsOffset()->SetX(c.dx);
    pages->TabsOffset()->SetY(c.dy);
    desktop_.Pump();
    EXPECT_EQ(pages->TabRect(1), Rect(60 + c.dx, c.dy, 120 + c.dx, 26 + c.dy));
    // Sampled right of the captions.
    EXPECT_EQ(At(60 + c.dx + 45, c.dy + 20), kNormal);
    EXPECT_EQ(At(c.dx + 45, c.dy + 20), kDown);
    Click(c.click.X, c.click.Y);
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    Move(250, 150);
  }
}

TEST_F(SkinPageControlTest, HiddenTabsFromTheLeftComeBackOnTheLeft) {
  AddPages(3, 0);
  pages->SetTabPosition(tpLeft);
  Show();
  const TRect shownPage = sheets[0]->BoundsRect();
  EXPECT_GT(shownPage.Left, 20);
  pages->HideTabs();
  EXPECT_TRUE(pages->TabsHidden());
  EXPECT_EQ(pages->TabPosition(), tpTop);
  EXPECT_EQ(pages->TabHeight(), 1);
  EXPECT_FALSE(pages->MultiLine());
  EXPECT_EQ(sheets[0]->BoundsRect(), Rect(0, -2, 300, 200));
  desktop_.Pump();
  EXPECT_NE(At(5, 3), kDown);  // no tab drawn
  pages->HideTabs();  // twice changes nothing
  pages->ShowTabs();
  EXPECT_FALSE(pages->TabsHidden());
  EXPECT_EQ(pages->TabPosition(), tpLeft);
  EXPECT_EQ(pages->TabHeight(), 0);
  EXPECT_TRUE(pages->MultiLine());
  EXPECT_EQ(sheets[0]->BoundsRect(), shownPage);
  EXPECT_EQ(pages->TabRect(0).Width(), 26);
}

TEST_F(SkinPageControlTest, TheChangingEventsDecideAUsersChange) {
  AddPages(4);
  sheets[1]->SetTabVisible(false);  // tabs: P0, P2, P3
  int platformAsked = 0;
  bool platformAllows = false;
  pages->OnChanging = [&](TObject*, bool& allow) {
    ++platformAsked;
    allow = platformAllows;
  };
  Show();
  Click(90, 13);  // the second tab shown: P2
  EXPECT_EQ(platformAsked, 1);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  platformAllows = true;
  Click(90, 13);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);

  // With OnKvTabChanging the platform's event is not asked; the pending page is the one
  // under the pointer, or the next one for Ctrl+Tab.
  std::vector<TKvSkinTabSheet*> pending;
  pages->OnKvTabChanging = [&](TObject*, TKvSkinTabSheet* page, bool& allow) {
    pending.push_back(page);
    allow = page != sheets[3];
  };
  Click(150, 13);  // P3: refused
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  Click(30, 13);  // P0
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  pages->SetFocus();
  desktop_.KeyDown(VK_CONTROL);
  desktop_.PressKey(VK_TAB);  // to P2, past the hidden P1
  desktop_.KeyUp(VK_CONTROL);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_EQ(pending, (std::vector<TKvSkinTabSheet*>{sheets[3], sheets[0], sheets[2]}));
  EXPECT_EQ(platformAsked, 2);
  // The tab shown again takes its page's place: the second tab is P1 now.
  sheets[1]->SetTabVisible(true);
  desktop_.Pump();
  Click(90, 13);
  EXPECT_EQ(pending.back(), sheets[1]);
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  EXPECT_EQ(pages->TabIndex(), 1);
}

TEST_F(SkinPageControlTest, TheHotTabLightsUpAndGoesOutAgain) {
  AddPages(3);
  Show();
  Move(90, 13);
  EXPECT_EQ(pages->HotTabIndex(), 1);
  EXPECT_EQ(At(105, 20), kHot);
  // Onto the selected tab: the tab left behind is drawn normal again.
  Move(30, 13);
  EXPECT_EQ(pages->HotTabIndex(), 0);
  EXPECT_EQ(At(105, 20), kNormal);
  Move(150, 13);
  EXPECT_EQ(At(165, 20), kHot);
  Move(150, 300);  // off the control
  EXPECT_EQ(pages->HotTabIndex(), -1);
  EXPECT_EQ(At(165, 20), kNormal);
}

class SkinPageControlDpiTest : public SkinPageControlTest, public testing::WithParamInterface<int> {
 protected:
  ~SkinPageControlDpiTest() override { gActiveHighDPI = saved_; }
  bool saved_ = gActiveHighDPI;
};

// Shared widths fill the control at any DPI; heights follow the DPI.
TEST_P(SkinPageControlDpiTest, SharedTabWidthsFillTheControl) {
  const int ppi = GetParam();
  gActiveHighDPI = true;
  SetMonitors({{Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 760), 96, true},
               {Rect(1000, 0, 2000, 800), Rect(1000, 0, 2000, 800), 144, false}});
  AddPages(3, 0);
  pages->SetTabWidthAutoSize(true);
  Show();
  if (ppi == 144) form->SetBounds(1200, 100, 600, 400);
  const int width = pages->Width();
  EXPECT_EQ(width, MulDiv(300, ppi, 96));
  EXPECT_EQ(pages->TabRect(0), Rect(0, 0, width / 3 - 1, MulDiv(26, ppi, 96)));
  EXPECT_EQ(pages->TabRect(2).Right, width);
  pages->SetWidth(width + 30);
  EXPECT_EQ(pages->TabRect(0).Width(), (width + 30) / 3 - 1);
}

INSTANTIATE_TEST_SUITE_P(Dpi, SkinPageControlDpiTest, testing::Values(96, 144));

TEST_F(SkinPageControlTest, PagesPaintATintedFramedBackground) {
  AddPages(2);
  form->SetColor(clBlack);
  sheets[0]->SetColor(clWhite);
  sheets[0]->SetAlpha(128);
  Show();
  const TRect r = sheets[0]->BoundsRect();
  EXPECT_EQ(At(r.Left, r.Top + 20), Color32(static_cast<TColor>(0xCBC5B6)));  // the frame
  const TColor32 inside = At(r.Left + 20, r.Top + 20);
  EXPECT_EQ(inside, Color32(128, 128, 128));
  sheets[0]->SetFrameVisible(false);
  sheets[0]->Repaint();
  EXPECT_EQ(At(r.Left, r.Top + 20), inside);
}

TEST_F(SkinPageControlTest, SkinnedPagesOfAFormFileRoundTrip) {
  AddPages(3);
  pages->SetActivePage(sheets[2]);
  pages->TabsOffset()->SetX(20);
  pages->SetTabNormalPicture(u"Other");
  sheets[1]->SetAlpha(100);
  sheets[1]->SetTabHotImage(u"Icon");
  TMemoryStream out;
  WriteComponentText(out, form);
  const std::string text(out.Bytes().begin(), out.Bytes().end());
  EXPECT_NE(text.find("ActivePage = "), std::string::npos) << text;
  EXPECT_NE(text.find("TabNormalPicture = 'Other'"), std::string::npos);
  EXPECT_EQ(text.find("TabHotPicture"), std::string::npos);
  form->Free();
  form = new TForm(&Application());
  TMemoryStream in(std::vector<uint8_t>(text.begin(), text.end()));
  ReadComponent(in, form);
  auto* loaded = dynamic_cast<TKvSkinPageControl*>(form->Components(0));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->PageCount(), 3);
  EXPECT_EQ(loaded->ActivePageIndex(), 2);
  EXPECT_EQ(loaded->TabsOffset()->X(), 20);
  auto* second = dynamic_cast<TKvSkinTabSheet*>(loaded->Pages(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Alpha(), 100);
  EXPECT_EQ(second->TabHotImage(), u"Icon");
}

// Sizes from a form file are kept in range, and an oversized tab paints only what shows.
TEST_F(SkinPageControlTest, OversizedTabsStayInRange) {
  AddPages(2);
  pages->SetTabWidth(1 << 30);
  pages->SetDefaultItemHeight(1 << 30);
  pages->SetTabHeight(-5);
  EXPECT_EQ(pages->TabWidth(), 0x7FFF);
  EXPECT_EQ(pages->DefaultItemHeight(), 4096);
  EXPECT_EQ(pages->TabHeight(), 0);
  Show();
  EXPECT_EQ(pages->TabRect(0).Height(), 4096);
  EXPECT_EQ(At(150, 100), kDown);  // the first tab covers the control
}

// Three pages with tabs on top on a coloured form, with the built-in skin, one tab hot:
// KV_PICTURE_DIR/page_control.png.
TEST_F(SkinPageControlTest, PageControlWithTheBuiltInSkin) {
  InstallKvSkinImageLookup();
  form->SetColor(RGBColor(0x3A, 0x6E, 0xA5));
  pages->SetBounds(12, 12, 360, 220);
  for (const char16_t* caption : {u"General", u"Appearance", u"Advanced"}) {
    auto* page = new TKvSkinTabSheet(form);
    page->SetPageControl(pages);
    page->SetCaption(caption);
    sheets.push_back(page);
  }
  pages->SetTabWidth(90);
  pages->SetActivePage(sheets[0]);
  pages->FontActive()->SetStyle(fsBold);
  pages->FontHot()->SetColor(RGBColor(0x1E, 0x6F, 0xD9));
  auto* button = Place<TKvSkinButton>(sheets[0], 16, 16, 90, 28);
  button->SetCaption(u"Apply");
  Show();
  desktop_.MoveMouse(10 + 12 + 130, 10 + 12 + 13);
  std::filesystem::create_directories(KV_PICTURE_DIR);
  desktop_.Screenshot(Rect(10, 10, 394, 254)).SaveToFile(Utf8ToString(KV_PICTURE_DIR "/page_control.png"));
  EXPECT_EQ(pages->HotTabIndex(), 1);
}

}  // namespace
}  // namespace kv::test
