// The link button driven by injected input on the headless desktop: the caption's font follows
// the pointer, a left click raises OnClick and then takes the focus, other buttons do nothing.
#include <gtest/gtest.h>

#include <string>

#include "../controls/FormFixture.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Cursors.h"
#include "text/uKvSkinTextRegister.h"
#include "text/uKvURLButton.h"

namespace kv::test {
namespace {

class URLButtonTest : public SkinFormTest {
 protected:
  URLButtonTest() {
    RegisterKvSkinText();
    form->SetColor(clWhite);
    link = new TKvURLButton(form);
    link->SetParent(form);
    link->SetBounds(20, 20, 60, 17);
    link->SetCaption(u"Home page");
    link->Font().SetColor(clBlack);
  }
  TPoint Centre() const { return link->ClientToScreen({link->Width() / 2, link->Height() / 2}); }
  TPoint Outside() const { return form->ClientToScreen({390, 290}); }

  // Pixels of the button's buffer that are clearly blue (the hot font) and clearly dark grey
  // or black (the label's font); anti-aliased edges over white count only when saturated.
  struct Ink {
    int blue = 0, black = 0;
  };
  Ink CountInk() const {
    Ink ink;
    const TBitmap32& b = link->Buffer();
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const TColor32 c = b.Pixel(x, y);
        const int r = RedComponent(c), g = GreenComponent(c), bl = BlueComponent(c);
        if (bl > 200 && r < 120 && g < 120) ++ink.blue;
        if (r < 120 && g < 120 && bl < 120) ++ink.black;
      }
    return ink;
  }

  TKvURLButton* link = nullptr;
};

TEST_F(URLButtonTest, StartsWithABlueHotFontAndTheHandPointer) {
  EXPECT_EQ(link->FontHot()->Color(), clBlue);
  EXPECT_EQ(link->Cursor(), crHandPoint);
  EXPECT_FALSE(link->Hot());
}

TEST_F(URLButtonTest, HoverDrawsFontHotAndLeavingDrawsFontAgain) {
  Show();
  Ink rest = CountInk();
  EXPECT_GT(rest.black, 10);
  EXPECT_EQ(rest.blue, 0);

  desktop_.MoveMouse(Centre().X, Centre().Y);
  EXPECT_TRUE(link->Hot());
  const Ink hot = CountInk();
  EXPECT_GT(hot.blue, 10);
  EXPECT_EQ(hot.black, 0);

  desktop_.MoveMouse(Outside().X, Outside().Y);
  EXPECT_FALSE(link->Hot());
  rest = CountInk();
  EXPECT_GT(rest.black, 10);
  EXPECT_EQ(rest.blue, 0);
}

struct ClickCase {
  const char* name;
  TMouseButton button;
  int clicks;
  bool focused;
};

class URLButtonClickTest : public URLButtonTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(URLButtonClickTest, OnlyTheLeftButtonClicksAndThenTakesTheFocus) {
  int clicks = 0;
  bool focusedInClick = true;
  link->OnClick = [&](TObject*) {
    ++clicks;
    focusedInClick = link->Focused();
  };
  Show();
  ASSERT_FALSE(link->Focused());
  desktop_.Click(Centre().X, Centre().Y, GetParam().button);
  EXPECT_EQ(clicks, GetParam().clicks);
  EXPECT_EQ(link->Focused(), GetParam().focused);
  if (clicks > 0) {
    EXPECT_FALSE(focusedInClick) << "the focus comes after OnClick";
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, URLButtonClickTest,
                         ::testing::Values(ClickCase{"Left", TMouseButton::Left, 1, true},
                                           ClickCase{"Right", TMouseButton::Right, 0, false},
                                           ClickCase{"Middle", TMouseButton::Middle, 0, false}),
                         [](const ::testing::TestParamInfo<ClickCase>& c) { return std::string(c.param.name); });

TEST_F(URLButtonTest, AClickFromCodeWithoutAFocusableButtonOnlyRaisesOnClick) {
  int clicks = 0;
  link->OnClick = [&](TObject*) { ++clicks; };
  // The form is not shown, so the button cannot take the focus: no error either.
  EXPECT_NO_THROW(link->Click());
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(link->Focused());
}

TEST_F(URLButtonTest, AClickHandlerMayFreeItsButton) {
  int clicks = 0;
  link->OnClick = [&](TObject*) {
    ++clicks;
    link->Free();
  };
  Show();
  link->Click();  // must not go on to focus the freed button
  EXPECT_EQ(clicks, 1);
}

TEST_F(URLButtonTest, FontHotIsStreamed) {
  link->SetName(u"Link");
  link->FontHot()->SetColor(clRed);
  link->FontHot()->SetStyle(fsUnderline);
  TMemoryStream out;
  WriteComponentText(out, link);
  const std::string text(out.Bytes().begin(), out.Bytes().end());
  TOwned<TKvURLButton> copy(new TKvURLButton(nullptr));
  TMemoryStream in(std::vector<uint8_t>(text.begin(), text.end()));
  ReadComponent(in, copy.get());
  EXPECT_EQ(copy->FontHot()->Color(), clRed) << text;
  EXPECT_EQ(copy->FontHot()->Style(), TFontStyles(fsUnderline)) << text;
}

}  // namespace
}  // namespace kv::test
