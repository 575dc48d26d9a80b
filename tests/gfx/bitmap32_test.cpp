/*
 * Tests TBitmap32 for sizing, clipped pixel access, fills and lines, anti-aliased lines, drawing
 * with clipping and stretching, drawing onto itself, property copying, resampler lookup by name,
 * change notification, streaming and files. Expected pictures are written as digit grids through P
 * and Grid, where 0 is a pixel left untouched. The persistence tests use TCaptureFiler to capture
 * the reader and writer callbacks the bitmap registers, so they can call them directly on memory
 * streams. Header builds raw data blobs, both well-formed and malformed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GfxFixture.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Resamplers.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {
namespace {

using test::FilledBitmap;
using test::MakeBitmap;
using test::PixelsIn;
using test::PixelsOf;
using test::TPixels;

// Opaque pixel number n, so expected pictures read as small digit grids (0 = untouched).
constexpr TColor32 P(uint32_t n) { return n ? 0xFF000000 | n : 0; }
// Each number goes through P, so Grid({1, 0}) gives {0xFF000001, 0}. Zero stays fully transparent,
// which matches what a freshly sized or cleared-to-zero bitmap holds.
TPixels Grid(std::initializer_list<uint32_t> numbers) {
  TPixels out;
  for (uint32_t n : numbers) out.push_back(P(n));
  return out;
}

// 3 x 3 source holding 1..9.
TOwned<TBitmap32> Digits() { return MakeBitmap(3, 3, Grid({1, 2, 3, 4, 5, 6, 7, 8, 9})); }

// A new size starts with every pixel 0, and setting the same size again keeps the pixels. Clear()
// with no colour gives clBlack32.
TEST(Bitmap32Test, SizeAndClear) {
  TBitmap32 b;
  EXPECT_TRUE(b.Empty());
  b.SetSize(3, 2);
  EXPECT_EQ(b.BoundsRect(), Rect(0, 0, 3, 2));
  EXPECT_EQ(PixelsOf(b), TPixels(6, 0));  // a new size starts transparent
  b.Clear(clRed32);
  b.SetSize(3, 2);  // same size keeps the pixels
  EXPECT_EQ(PixelsOf(b), TPixels(6, clRed32));
  b.Clear();
  EXPECT_EQ(b.Pixel(2, 1), clBlack32);
  // A zero width or a negative height each make the bitmap empty, and Height then reports 0 even
  // though 5 was asked for.
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, -1}}) {
    b.SetSize(w, h);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Height(), 0);
  }
  // 32768 x 32768 is 2^30 pixels of four bytes each. The request must fail with EOutOfMemory and
  // leave the bitmap empty.
  EXPECT_THROW(b.SetSize(1 << 15, 1 << 15), EOutOfMemory);
  EXPECT_TRUE(b.Empty());
}

// Resize keeps every pixel that still fits at its place and clears the rest, growing or
// shrinking either way, in the memory it has or in new memory.
TEST(Bitmap32Test, ResizeKeepsThePixelsThatFit) {
  const struct {
    int w, h;
  } steps[] = {{5, 4}, {7, 4}, {3, 6}, {6, 2}, {6, 5}, {2, 2}, {40, 30}, {0, 3}, {4, 3}};
  TBitmap32 b;
  int oldW = 0, oldH = 0;
  for (const auto& s : steps) {
    // Every pixel is told apart by its place before the step.
    for (int y = 0; y < oldH; ++y)
      for (int x = 0; x < oldW; ++x) b.SetPixel(x, y, P(static_cast<uint32_t>(y * 100 + x + 1)));
    b.Resize(s.w, s.h);
    // A zero dimension empties both, so {0, 3} expects 0 x 0 rather than 0 x 3.
    const int w = s.w > 0 && s.h > 0 ? s.w : 0, h = w > 0 ? s.h : 0;
    ASSERT_EQ(b.Width(), w);
    ASSERT_EQ(b.Height(), h);
    // Resize also resets the clip rectangle to the new bounds.
    EXPECT_EQ(b.ClipRect(), b.BoundsRect());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        EXPECT_EQ(b.Pixel(x, y), x < oldW && y < oldH ? P(static_cast<uint32_t>(y * 100 + x + 1)) : 0u)
            << oldW << "x" << oldH << " -> " << w << "x" << h << " at " << x << "," << y;
    // The size actually reached, not the one asked for, becomes the old size for the next step's
    // check.
    oldW = w, oldH = h;
  }
}

// PixelS outside the bounds answers OuterColor. SetClipRect cuts Rect(1, 1, 3, 10) to the 4 x 4
// bounds, giving Rect(1, 1, 3, 4). SetPixelS writes only inside the clip, so the sweep from -1 to
// 4 blackens exactly columns 1 and 2 of rows 1 to 3.
TEST(Bitmap32Test, CheckedAccessStaysInside) {
  auto b = FilledBitmap(4, 4, clWhite32);
  b->SetOuterColor(0x12345678);
  EXPECT_EQ(b->PixelS(-1, 0), 0x12345678u);
  EXPECT_EQ(b->PixelS(3, 4), 0x12345678u);
  EXPECT_EQ(b->PixelS(3, 3), clWhite32);
  b->SetClipRect(Rect(1, 1, 3, 10));
  EXPECT_EQ(b->ClipRect(), Rect(1, 1, 3, 4));  // cut to the bounds
  for (int y = -1; y <= 4; ++y)
    for (int x = -1; x <= 4; ++x) b->SetPixelS(x, y, clBlack32);
  EXPECT_EQ(PixelsOf(*b), TPixels({clWhite32, clWhite32, clWhite32, clWhite32,  //
                                   clWhite32, clBlack32, clBlack32, clWhite32,  //
                                   clWhite32, clBlack32, clBlack32, clWhite32,  //
                                   clWhite32, clBlack32, clBlack32, clWhite32}));
}

// Before cmMerge is set, half-alpha red over transparent black gives 0x80800000. Under cmMerge the
// same colour on a transparent pixel stays 0x80FF0000.
TEST(Bitmap32Test, TransparentPixelsUseTheCombineMode) {
  auto b = MakeBitmap(2, 1, {0x00000000, 0x00000000});
  b->SetPixelT(0, 0, 0x80FF0000);
  b->SetCombineMode(cmMerge);
  b->SetPixelTS(1, 0, 0x80FF0000);
  b->SetPixelTS(2, 0, 0x80FF0000);  // outside: ignored
  EXPECT_EQ(PixelsOf(*b), TPixels({0x80800000, 0x80FF0000}));
}

// The first fill covers x and y from 0 to 1 after clipping. The horizontal line runs from x 3 to 9
// on row 3, clipped to columns 3 and 4. The vertical line covers rows 0 to 2 of column 4, and its
// row 2 is later overwritten by the row fill. The rectangle from 3 to 3 has no width and draws
// nothing.
TEST(Bitmap32Test, FillsAndLinesClip) {
  auto b = MakeBitmap(5, 4, TPixels(20, 0));
  b->FillRectS(-3, -3, 2, 2, P(1));  // clipped on the top left
  b->HorzLineS(9, 3, 3, P(2));       // reversed ends, clipped on the right, both ends drawn
  b->VertLineS(4, 2, -5, P(3));
  b->FillRectS(3, 1, 3, 3, P(9));    // empty rectangle: nothing
  b->FillRectS(-1, 2, 9, 3, P(4));   // a whole row: four pixels a store and one left over
  EXPECT_EQ(PixelsOf(*b), Grid({1, 1, 0, 0, 3,  //
                                1, 1, 0, 0, 3,  //
                                4, 4, 4, 4, 4,  //
                                0, 0, 0, 2, 2}));
}

// Right and bottom are exclusive, so Rect(1, 0, 5, 4) frames columns 1 and 4 and rows 0 and 3. A 1
// x 1 rectangle frames its single pixel.
TEST(Bitmap32Test, FrameRectDrawsTheOutermostPixels) {
  auto b = MakeBitmap(5, 4, TPixels(20, 0));
  b->FrameRectS(Rect(1, 0, 5, 4), P(7));
  b->FrameRectS(Rect(0, 1, 1, 2), P(8));  // a single pixel
  EXPECT_EQ(PixelsOf(*b), Grid({0, 7, 7, 7, 7,  //
                                8, 7, 0, 0, 7,  //
                                0, 7, 0, 0, 7,  //
                                0, 7, 7, 7, 7}));
}

// Half-alpha red blended over opaque blue gives red 0x80, blue 0x7F and alpha FF. The rectangle is
// clipped from x 1..9 to x 1..3.
TEST(Bitmap32Test, BlendedFillsUseTheCombineMode) {
  auto b = FilledBitmap(3, 1, 0xFF0000FF);
  b->FillRectTS(Rect(1, 0, 9, 1), 0x80FF0000);
  b->HorzLineT(0, 0, 0, 0x00FFFFFF);  // transparent colour: unchanged
  EXPECT_EQ(PixelsOf(*b), TPixels({0xFF0000FF, 0xFF80007F, 0xFF80007F}));
}

// LineAS leaves out the last pixel unless its final argument is true. On the slope from (0, 0) to
// (4, 2), pixel column 1 splits its coverage as 127 + 128 = 255. Ends near the int limits must
// still touch only the clip rectangle, which is pixel (1, 1), index 6 of 15.
TEST(Bitmap32Test, AntiAliasedLines) {
  auto b = MakeBitmap(5, 3, TPixels(15, 0));
  b->SetCombineMode(cmMerge);
  // Horizontal, on pixel centres: one full row, last pixel left out.
  b->LineAS(0, 1, 4, 1, clRed32);
  EXPECT_EQ(PixelsIn(*b, Rect(0, 1, 5, 2)), TPixels({clRed32, clRed32, clRed32, clRed32, 0}));
  EXPECT_EQ(b->Pixel(2, 0), 0u);
  b->LineAS(0, 1, 4, 1, clBlue32, true);
  EXPECT_EQ(b->Pixel(4, 1), clBlue32);
  // A gentle slope splits its coverage between two rows; the shares add up to the colour.
  auto c = MakeBitmap(5, 3, TPixels(15, 0));
  c->SetCombineMode(cmMerge);
  c->LineAS(0, 0, 4, 2, clWhite32, true);
  EXPECT_EQ(c->Pixel(0, 0), clWhite32);
  EXPECT_EQ(c->Pixel(1, 0) >> 24, 127u);
  EXPECT_EQ(c->Pixel(1, 1) >> 24, 128u);
  EXPECT_EQ(c->Pixel(2, 1), clWhite32);
  EXPECT_EQ(c->Pixel(4, 2), clWhite32);
  // Far outside and across: only the clip rectangle is touched.
  c->SetClipRect(Rect(1, 1, 2, 2));
  c->Clear(0);
  c->LineAS(-2000000000, 1, 2000000000, 1, clRed32);
  EXPECT_EQ(PixelsOf(*c), TPixels({0, 0, 0, 0, 0, 0, clRed32, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// At (2, 2) only digits 1, 2, 4 and 5 fit. At (-1, -2) source row 2, columns 1 to 2 (8 and 9) land
// at the origin. Rect(-1, -1, 2, 2) keeps its inside part where it would fall, at (1, 1). INT_MAX
// as an offset must draw nothing.
TEST(Bitmap32Test, DrawClipsOnBothSides) {
  struct Case {
    const char* What;
    TRect Clip;
    int X, Y;
    TRect SrcRect;
    TPixels Want;
  };
  const TRect all = Rect(0, 0, 4, 4), src = Rect(0, 0, 3, 3);
  const Case cases[] = {
      {"cut by the destination's right and bottom", all, 2, 2, src,
       Grid({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 4, 5})},
      {"negative offsets", all, -1, -2, src, Grid({8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"source rectangle partly outside the source", all, 0, 0, Rect(-1, -1, 2, 2),
       Grid({0, 0, 0, 0, 0, 1, 2, 0, 0, 4, 5, 0, 0, 0, 0, 0})},
      {"source rectangle outside the source", all, 0, 0, Rect(3, 0, 6, 3), TPixels(16, 0)},
      {"clip rectangle", Rect(1, 1, 3, 3), 0, 0, src, Grid({0, 0, 0, 0, 0, 5, 6, 0, 0, 8, 9, 0, 0, 0, 0, 0})},
      {"huge offset", all, 2147483647, 0, src, TPixels(16, 0)},
  };
  auto digits = Digits();
  for (const Case& c : cases) {
    auto dst = MakeBitmap(4, 4, TPixels(16, 0));
    dst->SetClipRect(c.Clip);
    dst->Draw(c.X, c.Y, c.SrcRect, *digits);
    EXPECT_EQ(PixelsOf(*dst), c.Want) << c.What;
  }
}

// The 3 x 3 source is drawn into 6 x 6 at x -2, so each source pixel covers two: column 0 falls
// off the left edge and source column 1 shows at x 0 to 1. In the third case, three source columns
// map to six destination columns. The outside column owns x 0 to 1, digit 1 owns x 2 to 3, and
// digit 2 is clipped off.
TEST(Bitmap32Test, DrawRectanglesClipAndKeepTheirMapping) {
  struct Case {
    const char* What;
    TRect Dst, Src;
    TPixels Want;
  };
  const Case cases[] = {
      {"same size, partly outside the destination", Rect(3, 0, 6, 3), Rect(0, 0, 3, 3),
       Grid({0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0, 0})},
      {"stretched 2x, starting left of the destination", Rect(-2, 0, 4, 6), Rect(0, 0, 3, 3),
       Grid({2, 2, 3, 3, 2, 2, 3, 3, 5, 5, 6, 6, 5, 5, 6, 6})},
      // The source rectangle starts a pixel left of the source: that pixel's place in the
      // destination stays empty rather than the rest being stretched over it.
      {"stretched, source rectangle partly outside", Rect(0, 0, 6, 2), Rect(-1, 0, 2, 1),
       Grid({0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"empty destination rectangle", Rect(0, 0, 0, 3), Rect(0, 0, 3, 3), TPixels(16, 0)},
  };
  auto digits = Digits();
  for (const Case& c : cases) {
    auto dst = MakeBitmap(4, 4, TPixels(16, 0));
    dst->Draw(c.Dst, c.Src, *digits);
    EXPECT_EQ(PixelsOf(*dst), c.Want) << c.What;
  }
}

// In dmOpaque a draw copies alpha too. In dmBlend, 0x80FF0000 over blue gives 0xFF80007F, and the
// alpha-0 pixel leaves blue. A master alpha of 0 draws nothing. Under cmMerge onto 0, the source
// colour arrives unchanged.
TEST(Bitmap32Test, DrawFollowsTheSourcesDrawMode) {
  auto src = MakeBitmap(2, 1, {0x80FF0000, 0x00123456});
  auto dst = FilledBitmap(2, 1, 0xFF0000FF);
  dst->Draw(0, 0, *src);  // opaque: a copy, alpha included
  EXPECT_EQ(PixelsOf(*dst), PixelsOf(*src));
  src->SetDrawMode(dmBlend);
  dst->Clear(0xFF0000FF);
  dst->Draw(0, 0, *src);
  EXPECT_EQ(PixelsOf(*dst), TPixels({0xFF80007F, 0xFF0000FF}));
  src->SetMasterAlpha(0);
  dst->Clear(0xFF0000FF);
  src->DrawTo(*dst);
  EXPECT_EQ(PixelsOf(*dst), TPixels(2, 0xFF0000FF));
  src->SetMasterAlpha(255);
  src->SetCombineMode(cmMerge);
  dst->Clear(0);
  src->DrawTo(*dst, Rect(0, 0, 2, 1));
  EXPECT_EQ(PixelsOf(*dst), TPixels({0x80FF0000, 0}));
}

// Row 1 gets 1, 2 and 3 from the original top row. The second draw stretches the 2 x 1 block (1,
// 2) over the whole 4 x 2 bitmap, two pixels per source pixel.
TEST(Bitmap32Test, DrawOntoItselfReadsTheOriginal) {
  auto b = MakeBitmap(4, 2, Grid({1, 2, 3, 4, 5, 6, 7, 8}));
  b->Draw(1, 1, *b);
  EXPECT_EQ(PixelsOf(*b), Grid({1, 2, 3, 4, 5, 1, 2, 3}));
  b->Draw(Rect(0, 0, 4, 2), Rect(0, 0, 2, 1), *b);
  EXPECT_EQ(PixelsOf(*b), Grid({1, 1, 2, 2, 1, 1, 2, 2}));
}

// Assign copies the pixels, modes, master alpha, outer colour and a separate resampler of the same
// class and edge mode. It moves the clip to the new bounds and notifies exactly once.
// CopyPropertiesTo leaves size and pixels alone, and Assign(nullptr) empties the bitmap.
TEST(Bitmap32Test, AssignCopiesPixelsAndProperties) {
  auto src = MakeBitmap(2, 1, {1, 2}, dmBlend);
  src->SetCombineMode(cmMerge);
  src->SetMasterAlpha(77);
  src->SetOuterColor(5);
  src->SetResampler(new TLinearResampler);
  src->Resampler().SetEdgeMode(emClamp);
  TBitmap32 dst(5, 3);
  dst.SetClipRect(Rect(1, 1, 2, 2));
  int changes = 0;
  dst.SetOnChange([&](TObject*) { ++changes; });
  dst.Assign(src.get());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(PixelsOf(dst), PixelsOf(*src));
  EXPECT_EQ(dst.ClipRect(), Rect(0, 0, 2, 1));  // the new bounds
  EXPECT_EQ(dst.DrawMode(), dmBlend);
  EXPECT_EQ(dst.CombineMode(), cmMerge);
  EXPECT_EQ(dst.MasterAlpha(), 77);
  EXPECT_EQ(dst.OuterColor(), 5u);
  EXPECT_EQ(dst.ResamplerClassName(), u"TLinearResampler");
  EXPECT_EQ(dst.Resampler().EdgeMode(), emClamp);
  EXPECT_NE(&dst.Resampler(), &src->Resampler());  // a copy, not shared

  TBitmap32 props(1, 1);
  src->CopyPropertiesTo(props);
  EXPECT_EQ(props.Width(), 1);
  EXPECT_EQ(props.Pixel(0, 0), 0u);
  EXPECT_EQ(props.MasterAlpha(), 77);
  dst.Assign(nullptr);
  EXPECT_TRUE(dst.Empty());
}

// The default is TNearestResampler. Unknown names, a class that is not a resampler, the
// TCustomResampler name and the empty name all throw EClassNotFound and keep the previous
// resampler.
TEST(Bitmap32Test, ResamplerByClassName) {
  TBitmap32 b;
  EXPECT_EQ(b.ResamplerClassName(), u"TNearestResampler");
  for (const char16_t* name : {u"TLinearResampler", u"TDraftResampler", u"TKernelResampler", u"TNearestResampler"}) {
    b.SetResamplerClassName(name);
    EXPECT_EQ(b.ResamplerClassName(), name);
  }
  b.SetResamplerClassName(u"TLinearResampler");
  for (const char16_t* name : {u"TNoSuchResampler", u"TBitmap32", u"TCustomResampler", u""}) {
    EXPECT_THROW(b.SetResamplerClassName(name), EClassNotFound) << StringToUtf8(name);
    EXPECT_EQ(b.ResamplerClassName(), u"TLinearResampler");
  }
}

// Each drawing call outside an update notifies once. Nested updates hold notices until the
// outermost EndUpdate, which sends one. An update with no change, an unchanged MasterAlpha and
// SetPixel send nothing.
TEST(Bitmap32Test, ChangeNotificationIsBatchedByUpdates) {
  TBitmap32 b(2, 2);
  int changes = 0;
  b.SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, &b);
    ++changes;
  });
  b.FillRectS(0, 0, 1, 1, clRed32);
  EXPECT_EQ(changes, 1);
  b.BeginUpdate();
  b.Clear(clWhite32);
  b.HorzLineS(0, 0, 1, clRed32);
  b.BeginUpdate();
  b.EndUpdate();
  EXPECT_EQ(changes, 1);
  b.EndUpdate();
  EXPECT_EQ(changes, 2);  // one for the whole update
  b.BeginUpdate();
  b.EndUpdate();
  b.SetMasterAlpha(255);  // unchanged value
  EXPECT_EQ(changes, 2);
  b.SetPixel(0, 0, 0);  // direct pixel access does not notify
  EXPECT_EQ(changes, 2);
}

// --- persistence

// What a stream reader sees of the bitmap's defined property.
class TCaptureFiler : public TFiler {
 public:
  // Plain properties are ignored; only the bitmap's binary property is captured.
  void DefineProperty(const std::string&, const std::function<void(TReader&)>&,
                      const std::function<void(TWriter&)>&, bool) override {}
  // The name, both callbacks and the has-data flag are kept, so a test can run the bitmap's own
  // reader and writer on a stream.
  void DefineBinaryProperty(const std::string& name, const std::function<void(TStream&)>& read,
                            const std::function<void(TStream&)>& write, bool hasData) override {
    Name = name, Read = read, Write = write, HasData = hasData;
  }
  std::string Name;
  std::function<void(TStream&)> Read, Write;
  bool HasData = false;
};

// Runs the writer the bitmap registered and returns its bytes.
std::vector<uint8_t> WriteData(TBitmap32& b) {
  TCaptureFiler filer;
  b.DefineProperties(filer);
  TMemoryStream m;
  filer.Write(m);
  return m.TakeBytes();
}

// Feeds the bytes to the registered reader; errors propagate to the caller.
void ReadData(TBitmap32& b, std::vector<uint8_t> bytes) {
  TCaptureFiler filer;
  b.DefineProperties(filer);
  TMemoryStream m(std::move(bytes));
  filer.Read(m);
}

// Width and height are written as 32-bit little-endian values, followed by pixelBytes bytes of
// 0xAB. Header(2, 1, 8) gives 02 00 00 00 01 00 00 00 and then eight 0xAB. A negative width is
// stored as two's complement, so -1 becomes FF FF FF FF.
std::vector<uint8_t> Header(int32_t w, int32_t h, size_t pixelBytes) {
  std::vector<uint8_t> out(8 + pixelBytes, 0xAB);
  for (int i = 0; i < 4; ++i) {
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i));
    out[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(static_cast<uint32_t>(h) >> (8 * i));
  }
  return out;
}

// Each pixel follows the header low byte first. An empty bitmap reports no data. A width of 16384
// is accepted, and the 0xAB filler reads back as 0xABABABAB.
TEST(Bitmap32Test, DataPropertyLayoutAndRoundTrip) {
  auto b = MakeBitmap(2, 1, {0x11223344, 0xAABBCCDD});
  TCaptureFiler filer;
  b->DefineProperties(filer);
  EXPECT_EQ(filer.Name, "Data");
  EXPECT_TRUE(filer.HasData);
  EXPECT_EQ(WriteData(*b), (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0,  // width, height
                                                 0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA}));
  TBitmap32 copy;
  ReadData(copy, WriteData(*b));
  EXPECT_EQ(PixelsOf(copy), PixelsOf(*b));
  TBitmap32 empty;
  empty.DefineProperties(filer);
  EXPECT_FALSE(filer.HasData);
  ReadData(copy, Header(0, 0, 0));
  EXPECT_TRUE(copy.Empty());
  ReadData(copy, Header(16384, 1, 4 * 16384));  // the largest width is fine
  EXPECT_EQ(copy.Width(), 16384);
  EXPECT_EQ(copy.Pixel(16383, 0), 0xABABABABu);
}

// Each blob must raise EReadError with "Invalid bitmap data" and leave the 1 x 1 pixel as it was.
// Pixel bytes must equal exactly 4 x w x h, so 12 and 20 both fail for 2 x 2. Either side at 16385
// fails even when the size matches. For the last case, 4 x 0x7FFFFFFF x 0x7FFFFFFF taken modulo
// 2^32, and also modulo 2^64, is exactly 4, the number of pixel bytes given.
TEST(Bitmap32Test, BadDataIsRefusedAndChangesNothing) {
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  const Case cases[] = {
      {"no bytes", {}},
      {"short header", {1, 0, 0, 0, 1, 0, 0}},
      {"short pixels", Header(2, 2, 12)},
      {"long pixels", Header(2, 2, 20)},
      {"negative width", Header(-1, 2, 0)},
      {"both negative", Header(-2, -2, 16)},
      {"too wide, size matching", Header(16385, 1, 4 * 16385)},
      {"too high, size matching", Header(1, 16385, 4 * 16385)},
      {"huge, no pixels", Header(16384, 16384, 0)},
      {"size overflowing 32 bits", Header(0x7FFFFFFF, 0x7FFFFFFF, 4)},
  };
  for (const Case& c : cases) {
    auto b = MakeBitmap(1, 1, {0x01020304});
    // Accepted data is recorded as a failure. Any other exception type escapes and fails the test.
    try {
      ReadData(*b, c.Bytes);
      ADD_FAILURE() << c.What << ": accepted";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), u"Invalid bitmap data") << c.What;
    }
    EXPECT_EQ(PixelsOf(*b), TPixels({0x01020304})) << c.What;
  }
}

// A component that carries a bitmap, as image lists do.
class TPictureHolder : public TComponent {
  KV_CLASS(TPictureHolder, TComponent)
 public:
  // The holder owns its bitmap, which Publish exposes as the object property Bitmap, so text
  // streaming shows nested names such as Bitmap.DrawMode.
  explicit TPictureHolder(TComponent* owner) : TComponent(owner), FBitmap(new TBitmap32) {}
  TBitmap32* Bitmap() const { return FBitmap.get(); }
  static void Publish(TPublisher& p) { p.Object("Bitmap", &TPictureHolder::Bitmap); }

 private:
  TOwned<TBitmap32> FBitmap;
};
KV_IMPLEMENT_CLASS(TPictureHolder)

std::string TextOf(TComponent* c) {
  TMemoryStream m;
  WriteComponentText(m, c);
  return std::string(m.Bytes().begin(), m.Bytes().end());
}

TEST(Bitmap32Test, StreamsAsPublishedPropertiesAndData) {
  // The class is registered before streaming because ReadComponent is later called with no root,
  // so the streamed class name must resolve.
  RegisterClass<TPictureHolder>();
  TOwned<TPictureHolder> holder(new TPictureHolder(nullptr));
  holder->SetName(u"Holder");
  // Default property values and an empty bitmap write nothing, so neither Bitmap.Data nor
  // Bitmap.DrawMode appears in the text.
  const std::string emptyText = TextOf(holder.get());
  EXPECT_EQ(emptyText.find("Bitmap.Data"), std::string::npos) << emptyText;
  EXPECT_EQ(emptyText.find("Bitmap.DrawMode"), std::string::npos) << emptyText;  // the default

  TBitmap32& b = *holder->Bitmap();
  b.Assign(MakeBitmap(2, 2, {1, 2, 3, 0xFFFFFFFF}, dmBlend).get());
  b.SetMasterAlpha(200);
  b.SetResamplerClassName(u"TLinearResampler");
  const std::string text = TextOf(holder.get());
  for (const char* want : {"Bitmap.DrawMode = dmBlend", "Bitmap.MasterAlpha = 200",
                           "Bitmap.ResamplerClassName = 'TLinearResampler'", "Bitmap.Data = {"})
    EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;

  TMemoryStream binary;
  WriteComponent(binary, holder.get());
  binary.SetPosition(0);
  TOwned<TComponent> read(ReadComponent(binary, nullptr));
  const TBitmap32& r = *static_cast<TPictureHolder*>(read.get())->Bitmap();
  EXPECT_EQ(PixelsOf(r), PixelsOf(b));
  EXPECT_EQ(r.DrawMode(), dmBlend);
  EXPECT_EQ(r.MasterAlpha(), 200);
  EXPECT_EQ(r.ResamplerClassName(), u"TLinearResampler");
}

TEST(Bitmap32Test, BadDataInAFormStreamLeavesTheComponentAsItWas) {
  RegisterClass<TPictureHolder>();
  TOwned<TPictureHolder> holder(new TPictureHolder(nullptr));
  holder->Bitmap()->Assign(MakeBitmap(1, 1, {0x01020304}).get());
  // The data holds a 1 x 1 header but only three pixel bytes. The DrawMode line read before it
  // must not stick either: the expected dmOpaque shows the whole component is left as it was.
  const std::string text =
      "object Holder: TPictureHolder\n"
      "  Bitmap.DrawMode = dmBlend\n"
      "  Bitmap.Data = {0100000001000000AABBCC}\n"
      "end\n";
  TMemoryStream m(std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_THROW(ReadComponent(m, holder.get()), EReadError);
  EXPECT_EQ(PixelsOf(*holder->Bitmap()), TPixels({0x01020304}));
  EXPECT_EQ(holder->Bitmap()->DrawMode(), dmOpaque);
}

// --- files

class Bitmap32FileTest : public ::testing::Test {
 protected:
  // Each test gets its own directory under the temporary path, named after the test and removed in
  // TearDown.
  void SetUp() override {
    FDir = std::filesystem::temp_directory_path() /
           ("kv_gfx_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(FDir);
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }
  String Path(const char* name) const { return Utf8ToString((FDir / name).string()); }

  std::filesystem::path FDir;
};

TEST_F(Bitmap32FileTest, SavedPicturesLoadBackUnchanged) {
  struct Case {
    const char* File;
    TDrawMode Mode;
  };
  // The alpha set includes alpha 0, alpha 1 and half alpha, so files must keep alpha exactly.
  // Every pixel of the opaque set has alpha FF, and each file must also bring back its draw mode.
  const TPixels alpha = {0x80FF0000, 0x00000000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF, 0x01020304};
  const TPixels opaque = {0xFFFF0000, 0xFF000000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF010203};
  for (const Case& c :
       {Case{"a.png", dmBlend}, Case{"o.png", dmOpaque}, Case{"a.bmp", dmBlend}, Case{"o.bmp", dmOpaque}}) {
    auto b = MakeBitmap(3, 2, c.Mode == dmBlend ? alpha : opaque, c.Mode);
    b->SaveToFile(Path(c.File));
    TBitmap32 loaded;
    loaded.LoadFromFile(Path(c.File));
    EXPECT_EQ(PixelsOf(loaded), PixelsOf(*b)) << c.File;
    EXPECT_EQ(loaded.DrawMode(), c.Mode) << c.File;
  }
}

TEST_F(Bitmap32FileTest, FailedLoadChangesNothing) {
  // These bytes begin like a PNG file but break off. A corrupt file, a missing file and an
  // unrecognised stream each throw, and none of them changes the pixels or the draw mode. Saving
  // under a .gif name throws EInvalidGraphic.
  WriteFileBytes(Path("bad.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});
  auto b = MakeBitmap(1, 1, {0x01020304}, dmBlend);
  EXPECT_THROW(b->LoadFromFile(Path("bad.png")), EInvalidGraphic);
  EXPECT_THROW(b->LoadFromFile(Path("missing.png")), EFOpenError);
  TMemoryStream garbage(std::vector<uint8_t>{1, 2, 3});
  EXPECT_THROW(b->LoadFromStream(garbage), EInvalidGraphic);
  EXPECT_EQ(PixelsOf(*b), TPixels({0x01020304}));
  EXPECT_EQ(b->DrawMode(), dmBlend);
  EXPECT_THROW(b->SaveToFile(Path("x.gif")), EInvalidGraphic);
}

}  // namespace
}  // namespace kv
