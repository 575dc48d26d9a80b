// The markup renderer on a canvas over a white bitmap: line breaks, entities, tags and their
// measurements, colours, scripts, rules, links, and markup that is broken or hostile.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/gfx/TextOut.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "text/uKvSkinHtmlDraw.h"

namespace kv::test {
namespace {

class MarkupTest : public ::testing::Test {
 protected:
  // Binds the canvas to a device context over a 400x200 white bitmap, with a 12-point font and a
  // clear brush, so drawn markup leaves only its ink on white.
  MarkupTest() : bitmap(400, 200), dc(CreateBitmapDC(&bitmap)) {
    bitmap.Clear(clWhite32);
    canvas.SetHandle(dc);
    canvas.Font()->SetSize(12);
    canvas.Brush()->SetStyle(bsClear);
  }
  ~MarkupTest() override {
    // The canvas lets go of the handle before the DC is deleted.
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
  }

  // Measures markup laid out in the whole area with no draw state.
  int Width(const std::string& markup) { return HTMLTextWidth(&canvas, area, 0, S(markup)); }
  // The laid-out height, without the one pixel HTMLTextHeight adds.
  int Height(const std::string& markup) { return HTMLTextHeight(&canvas, S(markup)) - 1; }
  // Measures plain text in a copy of the canvas font at the given size and style, leaving the
  // canvas font untouched; these are the reference widths for the markup.
  int TextW(const std::string& text, int size = 12, TFontStyles style = 0) {
    TFont f;
    f.Assign(canvas.Font());
    f.SetSize(size);
    f.SetStyle(style);
    return TextWidth(f, S(text));
  }
  int LineH() { return CanvasMaxTextHeight(&canvas); }
  void Draw(const std::string& markup, TOwnerDrawState state = 0) { HTMLDrawText(&canvas, area, state, S(markup)); }
  // Only exact matches count, so anti-aliased edge pixels are left out.
  int CountPixels(TColor32 c) const {
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x) n += bitmap.Pixel(x, y) == c;
    return n;
  }
  // Rows [top, bottom) holding anything but white within columns [x0, x1).
  std::pair<int, int> InkRows(int x0, int x1) const {
    int top = -1, bottom = -1;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = x0; x < x1; ++x)
        if (bitmap.Pixel(x, y) != clWhite32) {
          // top takes the first inked row and bottom one past the last, so the pair (-1,-1) means
          // those columns hold no ink.
          if (top < 0) top = y;
          bottom = y + 1;
        }
    return {top, bottom};
  }

  THeadlessDesktop desktop_;
  TBitmap32 bitmap;
  HDC dc;
  TCanvas canvas;
  TRect area = Rect(0, 0, 400, 200);
};

TEST_F(MarkupTest, PrepareTextDecodesEntitiesAndMakesLines) {
  // <BR> in either case becomes CR LF and existing CR LF pairs are dropped. Entity names match
  // without case and are decoded once, so &amp;lt; gives &lt;. Unknown entities are kept, and <HR>
  // stays in place with a CR LF after it.
  const std::pair<const char*, const char*> cases[] = {
      {"a<BR>b", "a\r\nb"},
      {"a<br>b", "a\r\nb"},
      {"a\r\nb", "ab"},
      {"&AMP;&amp;lt;", "&&lt;"},
      {"&quot;&reg;&copy;&trade;&euro;&nbsp;", "\"\u00AE\u00A9\u2122\u20AC "},
      {"x<HR>y", "x<HR>\r\ny"},
      {"&unknown;", "&unknown;"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(HTMLPrepareText(S(in)), S(out)) << in;
}

TEST_F(MarkupTest, HelpersCutTagsAndReadCharacters) {
  // HTMLBeforeTag returns the text before the first tag and, when passed true, also cuts that text
  // from s.
  String s = u"ab<B>cd";
  EXPECT_EQ(HTMLBeforeTag(s, false), u"ab");
  EXPECT_EQ(s, u"ab<B>cd");
  EXPECT_EQ(HTMLBeforeTag(s, true), u"ab");
  EXPECT_EQ(s, u"<B>cd");
  // HTMLDeleteTag returns what follows the first tag, or an empty string if the tag never closes.
  EXPECT_EQ(HTMLDeleteTag(s), u"cd");
  EXPECT_EQ(HTMLDeleteTag(u"<B"), u"");
  // The index is zero-based, true uppercases the character, and any index outside the string on
  // either side gives 0.
  EXPECT_EQ(GetChar(u"ab", 1, true), u'B');
  EXPECT_EQ(GetChar(u"ab", 1, false), u'b');
  EXPECT_EQ(GetChar(u"ab", 2, true), 0);
  EXPECT_EQ(GetChar(u"ab", -1, true), 0);
}

TEST_F(MarkupTest, WidthsFollowTheRuns) {
  struct Case {
    const char* markup;
    int expected;
  };
  // Tags take no width and entities measure as their characters. A '<' that is never closed drops
  // only itself, and unknown tags such as <Q> vanish. Several lines measure as the widest one.
  // SIZE=4 draws at 24 and nested at 48, and closing the inner FONT returns to 12, not 24. A bad
  // SIZE is ignored.
  const Case cases[] = {
      {"&lt;B&gt;", TextW("<B>")},
      {"&AMP;", TextW("&")},
      {"x<B bold", TextW("x") + TextW("B bold")},
      {"<Q>ab</Q>", TextW("ab")},
      {"&foo;", TextW("&foo;")},
      {"<B>W</B>", TextW("W", 12, fsBold)},
      {"a<BR>bbb", TextW("bbb")},
      {"<FONT SIZE=4>W</FONT>W", TextW("W", 24) + TextW("W")},
      {"<FONT SIZE=4><FONT SIZE=4>W</FONT>W</FONT>", TextW("W", 48) + TextW("W")},
      {"<FONT SIZE=x>W", TextW("W")},
      // ALIGN is ignored: the text after it follows on, it does not overwrite the line.
      {"abc<ALIGN=LEFT>def", TextW("abc") + TextW("def")},
  };
  for (const Case& c : cases) EXPECT_EQ(Width(c.markup), c.expected) << c.markup;
}

TEST_F(MarkupTest, HeightsFollowLinesAndRules) {
  // A raw CR LF does not break the line. An <HR SIZE=3> between lines adds 4 pixels; a bare <HR>
  // adds a full line plus 2, and at the end it still costs 2 lines plus 2 after the first. Empty
  // markup is one line.
  const int h = LineH();
  struct Case {
    const char* markup;
    int expected;
  };
  const Case cases[] = {
      {"a", h},
      {"a<BR>b", 2 * h},
      {"a\r\nb", h},
      {"above<HR SIZE=3>below", h + 4 + h},
      {"above<HR>below", 2 * h + 2 + h},
      {"above<HR>", 3 * h + 2},
      {"", h},
  };
  for (const Case& c : cases) EXPECT_EQ(Height(c.markup), c.expected) << c.markup;
  int width = 0, height = 0;
  bool onLink = false;
  String link;
  // This overload has a single output; in height mode it writes the height, 2h, into the variable
  // named width.
  HTMLDrawTextEx(&canvas, area, 0, u"a<BR>b", width, htmlCalcHeight, 0, 0, onLink, link, DefaultSuperSubScriptRatio,
                 clRed, 100);
  EXPECT_EQ(width, 2 * h);
  // The other overload fills both outputs in width mode: the width of the widest line, "bb", and
  // the full height of two lines.
  HTMLDrawTextEx(&canvas, area, 0, u"a<BR>bb", width, height, htmlCalcWidth, 0, 0, onLink, link,
                 DefaultSuperSubScriptRatio, clRed, 100);
  EXPECT_EQ(width, TextW("bb"));
  EXPECT_EQ(height, 2 * h);
}

// #RRGGBB reads as in HTML; $BBGGRR, decimals and colour names keep their platform meaning;
// anything else leaves the colour alone.
TEST_F(MarkupTest, FontColours) {
  struct Case {
    const char* value;
    TColor32 expected;
  };
  const Case cases[] = {
      {"#0000FF", Color32(0, 0, 255)},   {"#FF0000", Color32(255, 0, 0)}, {"'#00ff00'", Color32(0, 255, 0)},
      {"$0000FF", Color32(255, 0, 0)},   {"clGreen", Color32(0, 128, 0)}, {"255", Color32(255, 0, 0)},
      {"red", Color32(0, 0, 0)},         {"#12", Color32(0, 0, 0)},       {"#GGGGGG", Color32(0, 0, 0)},
  };
  // Bold makes the four Ws thick enough that more than 20 pixels carry the exact colour despite
  // anti-aliasing.
  canvas.Font()->SetStyle(fsBold);
  for (const Case& c : cases) {
    bitmap.Clear(clWhite32);
    Draw(std::string("<FONT COLOR=") + c.value + "><B>WWWW</B></FONT>");
    EXPECT_GT(CountPixels(c.expected), 20) << c.value;
  }
}

TEST_F(MarkupTest, DisabledOrSelectedIgnoresColourTags) {
  // Both states skip FONT COLOR and draw black here.
  for (TOwnerDrawState state : {TOwnerDrawState(odDisabled), TOwnerDrawState(odSelected)}) {
    bitmap.Clear(clWhite32);
    Draw("<FONT COLOR=#FF0000>WWWW</FONT>", state);
    EXPECT_EQ(CountPixels(Color32(255, 0, 0)), 0) << state;
    EXPECT_GT(CountPixels(Color32(0, 0, 0)), 20) << state;
  }
}

// Superscripts touch the line's top, subscripts its bottom, and both stay on their line even
// when more lines follow (the narrow i below leaves the script's columns blank).
TEST_F(MarkupTest, ScriptsStayOnTheirLine) {
  const int h = LineH();
  // The script starts right after the H, and the 6 columns checked hold only the script because
  // the later lines begin with a narrow i.
  const int x0 = TextW("H");
  Draw("H<SUP>2</SUP><BR>i<BR>i");
  const auto sup = InkRows(x0, x0 + 6);
  bitmap.Clear(clWhite32);
  Draw("H<SUB>2</SUB><BR>i<BR>i");
  const auto sub = InkRows(x0, x0 + 6);
  bitmap.Clear(clWhite32);
  Draw("H<FONT ALIGN=BOTTOM>2</FONT><BR>i<BR>i");
  const auto bottom = InkRows(x0, x0 + 6);
  ASSERT_GE(sup.first, 0);
  ASSERT_GE(sub.first, 0);
  EXPECT_LT(sup.first, sub.first);
  EXPECT_LE(sub.second, h);
  EXPECT_EQ(bottom, sub);
  // The script is measured at the reduced size, 8 for this 12-point font with the default ratio.
  EXPECT_EQ(Width("x<SUP>2</SUP>"), TextW("x") + TextW("2", 8));
}

TEST_F(MarkupTest, LinksAreHitWhereTheyAreDrawn) {
  const String text = u"go <A HREF='home'>Home</A> <a href=\"faq\">FAQ</a>";
  // Both x values sit 2 pixels inside the first letter of a link, and y 5 lies on the first line.
  const int home = TextW("go ") + 2, faq = TextW("go Home ") + 2;
  struct Case {
    int x, y;
    bool hit;
    const char* link;
  };
  const Case cases[] = {
      {home, 5, true, "home"}, {faq, 5, true, "faq"}, {2, 5, false, ""},
      {0, 0, false, ""},       {home, LineH() + 5, false, ""},
  };
  for (const Case& c : cases) {
    String link;
    EXPECT_EQ(IsHyperLink(&canvas, area, text, c.x, c.y, link), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(link, S(c.link));
  }
  // Links draw blue, the one under the mouse in the link colour.
  HTMLDrawTextHL(&canvas, area, 0, u"<B><A HREF='a'>WWW</A> <A HREF='b'>WWW</A></B>", TextW("WWW ", 12, fsBold) + 4,
                 5, DefaultSuperSubScriptRatio, clGreen);
  // The mouse x, the bold width of "WWW " plus 4, falls on the second link, so the first draws
  // blue and the second in clGreen, which is (0,128,0).
  EXPECT_GT(CountPixels(Color32(0, 0, 255)), 20);
  EXPECT_GT(CountPixels(Color32(0, 128, 0)), 20);
}

TEST_F(MarkupTest, CanvasStateComesBack) {
  canvas.Font()->SetColor(clMaroon);
  canvas.Pen()->SetWidth(2);
  // Tags left open, a link and a rule must not leak into the canvas: style, size, colour, brush
  // style and pen width all read back unchanged.
  Draw("<B><I><U><S><FONT SIZE=8 COLOR=#00FF00><A HREF=x>a<HR SIZE=5>");
  EXPECT_EQ(canvas.Font()->Style(), 0);
  EXPECT_EQ(canvas.Font()->Size(), 12);
  EXPECT_EQ(canvas.Font()->Color(), clMaroon);
  EXPECT_EQ(canvas.Brush()->Style(), bsClear);
  EXPECT_EQ(canvas.Pen()->Width(), 2);
}

// Broken and hostile markup draws something bounded and returns.
TEST_F(MarkupTest, HostileMarkupStaysBounded) {
  std::string deep;
  // 5000 nested groups of FONT, A and SUP, none of them ever closed.
  for (int i = 0; i < 5000; ++i) deep += "<FONT SIZE=4 COLOR=#FF0000><A HREF=x><SUP>";
  const std::string cases[] = {
      "<", "<<<<", ">>>", "<FONT", "</", "<A HREF>", "<A HREF='x'><A HREF='y'>a</A></A>", "&", "&lt", deep + "W",
      "<HR SIZE=99999999999>", "<HR SIZE=-5>", "<FONT SIZE=999999999>W", "<FONT COLOR=\"#FFF>W", std::string(1, '\0'),
  };
  for (const std::string& c : cases) {
    Draw(c);
    // Every case must measure within one W at kHtmlMaxFontSize, and within a height of four such
    // widths plus kHtmlMaxRuleWidth.
    EXPECT_LE(Width(c), TextW("W", kHtmlMaxFontSize)) << c.substr(0, 40);
    EXPECT_LE(Height(c), 4 * TextW("W", kHtmlMaxFontSize) + kHtmlMaxRuleWidth) << c.substr(0, 40);
  }
  // An oversized FONT SIZE is clamped to kHtmlMaxFontSize rather than ignored.
  EXPECT_EQ(Width("<FONT SIZE=999999999>W"), TextW("W", kHtmlMaxFontSize));
  // Without a canvas the width is 0 and the height is only the 1 pixel always added.
  EXPECT_EQ(HTMLTextWidth(nullptr, area, 0, u"<B>x"), 0);
  EXPECT_EQ(HTMLTextHeight(nullptr, u"a<BR>b"), 1);
  // A NaN, negative or zero ratio gives the same width as the default ratio.
  for (double ratio : {std::nan(""), -1.0, 0.0})
    EXPECT_EQ(HTMLTextWidth(&canvas, area, 0, u"x<SUP>2", ratio), Width("x<SUP>2")) << ratio;
}

}  // namespace
}  // namespace kv::test
