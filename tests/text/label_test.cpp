// The skinned labels: defaults and streaming, auto size, ellipsis, the rounded background, and
// the markup label's links under the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../controls/FormFixture.h"
#include "platform/gfx/TextOut.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "text/uKvSkinHtmlLabel.h"
#include "text/uKvSkinLabel.h"
#include "text/uKvSkinTextRegister.h"

namespace kv::test {
namespace {

// Writes the component in text form into a memory stream and copies the bytes into a string, so
// tests can search the text.
std::string WriteText(TComponent* c) {
  TMemoryStream m;
  WriteComponentText(m, c);
  return std::string(m.Bytes().begin(), m.Bytes().end());
}

// Reads streamed text into an object that already exists; the tests pass a fresh copy that has no
// owner.
void ReadText(const std::string& text, TComponent* into) {
  TMemoryStream m(std::vector<uint8_t>(text.begin(), text.end()));
  ReadComponent(m, into);
}

class LabelTest : public SkinFormTest {
 protected:
  // Calls RegisterKvSkinText in every fixture before any test body runs, so it precedes all
  // streaming.
  LabelTest() { RegisterKvSkinText(); }
};

TEST_F(LabelTest, DefaultsMatchTheDeclaredOnes) {
  auto* label = new TKvSkinLabel(form);
  EXPECT_EQ(label->Alpha(), 192);
  EXPECT_EQ(label->Color(), clWhite);
  EXPECT_TRUE(label->AutoSize());
  EXPECT_EQ(label->RoundSize(), 5);
  EXPECT_EQ(label->BorderSides(), 0);
  EXPECT_EQ(label->Width(), 60);
  EXPECT_EQ(label->Height(), 17);
  // The exact flag set is compared, so adding or dropping any style flag fails here.
  EXPECT_EQ(label->ControlStyle(), csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csReplicatable);
  auto* html = new TKvSkinHtmlLabel(form);
  // The markup label accepts only the left button for links by default and uses red as its hot
  // colour.
  EXPECT_EQ(html->HyperLinkMouseButtons(), MouseButtonBit(mbLeft));
  EXPECT_EQ(html->HyperLinkFontHotColor(), clRed);
  EXPECT_DOUBLE_EQ(html->SuperSubScriptRatio(), DefaultSuperSubScriptRatio);
}

// An Alpha of 192 is the default, so it is not written; it must come back as 192.
TEST_F(LabelTest, PropertiesRoundTrip) {
  auto* label = Place<TKvSkinLabel>(form, 0, 0, 80, 20);
  label->SetName(u"Label1");
  const std::string plain = WriteText(label);
  // Properties still at their defaults are not written, so none of these names may appear in the
  // text.
  for (const char* name : {"Alpha", "AutoSize", "RoundSize", "WordWap", "EllipsisPosition"})
    EXPECT_EQ(plain.find(name), std::string::npos) << name << "\n" << plain;
  TOwned<TKvSkinLabel> copy(new TKvSkinLabel(nullptr));
  ReadText(plain, copy.get());
  // The text holds no Alpha line, so the 192 must come from the new label's own default.
  EXPECT_EQ(copy->Alpha(), 192);

  // Alpha 0 differs from the default, so it is written and must survive the round trip together
  // with the other changed values.
  label->SetAlpha(0);
  label->SetAlignmentHorizontal(taCenter);
  label->SetAlignmentVertical(taVerticalCenter);
  label->SetWordWap(true);
  label->SetRoundSize(9);
  const std::string changed = WriteText(label);
  TOwned<TKvSkinLabel> copy2(new TKvSkinLabel(nullptr));
  ReadText(changed, copy2.get());
  EXPECT_EQ(copy2->Alpha(), 0);
  EXPECT_EQ(copy2->AlignmentHorizontal(), taCenter);
  EXPECT_EQ(copy2->AlignmentVertical(), taVerticalCenter);
  EXPECT_TRUE(copy2->WordWap());
  EXPECT_EQ(copy2->RoundSize(), 9);

  auto* html = Place<TKvSkinHtmlLabel>(form, 0, 0, 80, 20);
  html->SetName(u"Html1");
  // A set of mouse buttons streams as a bracketed list of names, checked literally below.
  html->SetHyperLinkMouseButtons(MouseButtonBit(mbLeft) | MouseButtonBit(mbRight));
  html->SetHyperLinkFontHotColor(clGreen);
  const std::string h = WriteText(html);
  EXPECT_NE(h.find("HyperLinkMouseButtons = [mbLeft, mbRight]"), std::string::npos) << h;
  // The markup label's text has no WordWap entry.
  EXPECT_EQ(h.find("WordWap"), std::string::npos) << h;
  TOwned<TKvSkinHtmlLabel> hcopy(new TKvSkinHtmlLabel(nullptr));
  ReadText(h, hcopy.get());
  EXPECT_EQ(hcopy->HyperLinkMouseButtons(), MouseButtonBit(mbLeft) | MouseButtonBit(mbRight));
  EXPECT_EQ(hcopy->HyperLinkFontHotColor(), clGreen);
}

TEST_F(LabelTest, AutoSizeFollowsTheCaptionUntilEllipsisOrRoundBackground) {
  // The label starts at 10x10, and with AutoSize on, setting the caption resizes it to the
  // measured extent of the text.
  auto* label = Place<TKvSkinLabel>(form, 0, 0, 10, 10);
  label->SetCaption(u"Hello world");
  const TSize extent = TextExtent(label->Font(), u"Hello world");
  EXPECT_EQ(label->Width(), extent.cx);
  EXPECT_EQ(label->Height(), extent.cy);

  // Choosing an ellipsis turns AutoSize off, so a longer caption leaves the width as it was.
  label->SetEllipsisPosition(epEndEllipsis);
  EXPECT_FALSE(label->AutoSize());
  label->SetCaption(u"A much longer caption than before");
  EXPECT_EQ(label->Width(), extent.cx);

  auto* round = Place<TKvSkinLabel>(form, 0, 0, 10, 10);
  // The round background forces Alpha to 255 even from 0 and keeps the width from following the
  // caption; turning the background off resizes to the caption again.
  round->SetAlpha(0);
  round->SetRoundBackground(true);
  EXPECT_EQ(round->Alpha(), 255);
  round->SetCaption(u"Hello world");
  EXPECT_EQ(round->Width(), 10);
  round->SetRoundBackground(false);
  EXPECT_EQ(round->Width(), extent.cx);
}

class HtmlLabelTest : public LabelTest {
 protected:
  HtmlLabelTest() {
    label = Place<TKvSkinHtmlLabel>(form, 20, 20, 10, 10);
    label->SetCaption(u"go <A HREF='home'>Home</A>");
    // Every reported click appends the link name, so tests compare the whole list.
    label->OnHyperLinkClick = [this](TObject*, const String& name) { clicks.push_back(name); };
    Show();
    // Screen coordinates of a point on "Home" and one on "go".
    const int go = TextWidth(label->Font(), u"go ");
    // Both points lie 5 pixels down the first line: onLink is 3 pixels past the width of "go ",
    // inside "Home", and offLink is 2 pixels into "go".
    onLink = {10 + 20 + go + 3, 10 + 20 + 5};
    offLink = {10 + 20 + 2, 10 + 20 + 5};
  }

  TKvSkinHtmlLabel* label = nullptr;
  std::vector<String> clicks;
  TPoint onLink, offLink;
};

TEST_F(HtmlLabelTest, HoverShowsTheHandAndLeavingClearsIt) {
  // Auto size also holds for markup: the width is that of the visible text, with the tags
  // stripped.
  EXPECT_EQ(label->Width(), TextWidth(label->Font(), u"go Home"));
  // Hovering gives the HREF value "home" as the name, not the link text "Home", and switches to
  // the hand cursor.
  desktop_.MoveMouse(onLink.X, onLink.Y);
  EXPECT_TRUE(label->HyperlinkHovered());
  EXPECT_EQ(label->HoveredLinkName(), u"home");
  EXPECT_EQ(label->Cursor(), crHandPoint);
  desktop_.MoveMouse(offLink.X, offLink.Y);
  EXPECT_FALSE(label->HyperlinkHovered());
  EXPECT_EQ(label->Cursor(), crDefault);
  // Leaving straight from the link to a point off the label must also clear the hover once the
  // queue is pumped.
  desktop_.MoveMouse(onLink.X, onLink.Y);
  desktop_.MoveMouse(300, 250);
  desktop_.Pump();
  EXPECT_FALSE(label->HyperlinkHovered());
}

TEST_F(HtmlLabelTest, ClicksFireOnlyForTheChosenButtons) {
  struct Case {
    TKvSkinHTLabelMouseButtons buttons;
    TMouseButton pressed;
    bool fires;
  };
  // Each row sets the accepted buttons and clicks with one button; a set of 0 accepts none.
  const Case cases[] = {
      {MouseButtonBit(mbLeft), TMouseButton::Left, true},
      {MouseButtonBit(mbLeft), TMouseButton::Right, false},
      {MouseButtonBit(mbLeft), TMouseButton::Middle, false},
      {MouseButtonBit(mbLeft) | MouseButtonBit(mbRight), TMouseButton::Right, true},
      {MouseButtonBit(mbMiddle), TMouseButton::Middle, true},
      {0, TMouseButton::Left, false},
  };
  for (const Case& c : cases) {
    clicks.clear();
    label->SetHyperLinkMouseButtons(c.buttons);
    desktop_.Click(onLink.X, onLink.Y, c.pressed);
    desktop_.Pump();
    // Only a click on the link with an accepted button records the name.
    EXPECT_EQ(clicks, c.fires ? std::vector<String>{u"home"} : std::vector<String>{})
        << int(c.buttons) << " " << int(c.pressed);
    clicks.clear();
    // A click off the link never fires, whatever buttons are accepted.
    desktop_.Click(offLink.X, offLink.Y, c.pressed);
    desktop_.Pump();
    EXPECT_TRUE(clicks.empty());
  }
}

TEST_F(HtmlLabelTest, HoveredLinkIsDrawnInTheHotColour) {
  label->SetHyperLinkFontHotColor(clLime);
  // Counts the pixels exactly equal to c in a screenshot of the label's area.
  auto count = [this](TColor32 c) {
    const TBitmap32 shot = desktop_.Screenshot(Bounds(30, 30, label->Width(), label->Height()));
    int n = 0;
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) n += shot.Pixel(x, y) == c;
    return n;
  };
  desktop_.Pump();
  // clLime is (0,255,0): no pixel has it before the hover, and some do once the mouse is on the
  // link.
  EXPECT_EQ(count(Color32(0, 255, 0)), 0);
  desktop_.MoveMouse(onLink.X, onLink.Y);
  desktop_.Pump();
  EXPECT_GT(count(Color32(0, 255, 0)), 0);
}

// Disabled: embossed in the button highlight and shadow colours, FONT colours ignored.
TEST_F(HtmlLabelTest, DisabledLabelIsEmbossedAndIgnoresColours) {
  // A bold red run of wide letters gives enough ink for the emboss colours to show.
  label->SetCaption(u"<B><FONT COLOR=#FF0000>WWWW</FONT></B>");
  label->SetEnabled(false);
  desktop_.Pump();
  const TBitmap32 shot = desktop_.Screenshot(Bounds(30, 30, label->Width(), label->Height()));
  int shadow = 0, highlight = 0, red = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      shadow += shot.Pixel(x, y) == Color32(clBtnShadow);
      highlight += shot.Pixel(x, y) == Color32(clBtnHighlight);
      red += shot.Pixel(x, y) == Color32(255, 0, 0);
    }
  // Enough shadow pixels and some highlight pixels show the emboss, and no pure red shows that the
  // FONT colour was ignored.
  EXPECT_GT(shadow, 10);
  EXPECT_GT(highlight, 0);
  EXPECT_EQ(red, 0);
}

}  // namespace
}  // namespace kv::test
