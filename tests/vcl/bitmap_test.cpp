// TBitmap: pixel formats, scan lines, conversions, files and form streams.
#include <cstdio>
#include <filesystem>

#include "VclFixture.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"

namespace kv::test {
namespace {

using BitmapTest = VclTest;

// A component holding a bitmap, as a glyph-bearing control would.
class TGlyphHolder : public TComponent {
  KV_CLASS(TGlyphHolder, TComponent)
 public:
  explicit TGlyphHolder(TComponent* owner) : TComponent(owner) {}
  // Publishing the bitmap as an object property is what puts it into text streams as Glyph.Data,
  // which the round-trip test looks for.
  static void Publish(TPublisher& p) { p.Object("Glyph", &TGlyphHolder::Glyph); }
  TBitmap* Glyph() const { return FGlyph.get(); }

 private:
  // The bitmap is made with its holder and owned by it, so Glyph never returns null.
  std::unique_ptr<TBitmap> FGlyph = std::make_unique<TBitmap>();
};
KV_IMPLEMENT_CLASS(TGlyphHolder)

TEST_F(BitmapTest, ScanLinesFollowThePixelFormat) {
  struct Case {
    TPixelFormat format;
    std::vector<uint8_t> row;  // two pixels as written
    TColor32 first, second;    // as a TBitmap32 sees them afterwards
  };
  // A 24-bit pixel takes three bytes and reads back with alpha 0xFF, so bytes 10 20 30 become
  // 0xFF302010; a 32-bit pixel's fourth byte is its alpha, so 10 20 30 40 becomes 0x40302010.
  const Case cases[] = {
      {pf24bit, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, 0xFF302010, 0xFF605040},
      {pf32bit, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}, 0x40302010, 0x80706050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    TBitmap b(2, 2);
    b.SetPixelFormat(c.format);
    b.SetAlphaFormat(afDefined);
    // Only row 1 is written, so row 0 keeps the white a new bitmap starts with, which is checked
    // below.
    std::copy(c.row.begin(), c.row.end(), b.ScanLine(1));
    EXPECT_NE(b.ScanLine(0), b.ScanLine(1));
    TBitmap32 out;
    out.Assign(&b);
    const bool alpha = c.format == pf32bit;
    EXPECT_EQ(out.Pixel(0, 1), c.first);
    EXPECT_EQ(out.Pixel(1, 1), c.second);
    // A 32-bit bitmap with a defined alpha is copied for blending, while 24-bit pixels have no
    // alpha and stay opaque.
    EXPECT_EQ(out.DrawMode(), alpha ? dmBlend : dmOpaque);
    EXPECT_EQ(out.Pixel(0, 0), alpha ? 0x00FFFFFFu : 0xFFFFFFFFu);  // new pixels are white
    // Rows outside 0..Height-1 throw instead of returning a pointer.
    EXPECT_THROW(b.ScanLine(2), EInvalidGraphic);
    EXPECT_THROW(b.ScanLine(-1), EInvalidGraphic);
  }
}

TEST_F(BitmapTest, TwentyFourBitRowsAreTakenBackBeforeDrawing) {
  TBitmap b(3, 1);
  b.SetPixelFormat(pf24bit);
  uint8_t* row = b.ScanLine(0);
  row[0] = 0, row[1] = 0, row[2] = 0xFF;  // red
  EXPECT_EQ(b.Canvas()->Pixel(0, 0), clRed);
  b.Canvas()->SetPixel(1, 0, clBlue);
  row = b.ScanLine(0);  // fetched again after drawing
  // Rows are stored blue, green, red, so the blue pixel 1 fills bytes 3..5 as 0xFF, 0, 0.
  EXPECT_EQ(row[3], 0xFF);
  EXPECT_EQ(row[5], 0);
}

TEST_F(BitmapTest, FormatChangesAndResizing) {
  TBitmap b(2, 1);
  uint8_t* p = b.ScanLine(0);
  // The new bitmap has four bytes per pixel, so p[3] is the first pixel's alpha, which the trip
  // through 24 bits replaces with 0xFF.
  p[0] = 1, p[1] = 2, p[2] = 3, p[3] = 0x40;
  b.SetPixelFormat(pf24bit);
  b.SetPixelFormat(pf32bit);
  EXPECT_EQ(b.ScanLine(0)[3], 0xFF);  // alpha dropped with 24 bits
  EXPECT_EQ(b.ScanLine(0)[0], 1);
  b.SetSize(3, 2);  // the shared pixels stay
  // Growing to 3 x 2 keeps byte 2 of row 0, while the new pixel (2,1) starts white.
  EXPECT_EQ(b.ScanLine(0)[2], 3);
  EXPECT_EQ(b.Canvas()->Pixel(2, 1), clWhite);
  b.Canvas()->SetPixel(2, 1, clRed);  // the canvas follows the new size
  EXPECT_EQ(b.Canvas()->Pixel(2, 1), clRed);
  // A zero width makes the bitmap empty even with a height of 5.
  b.SetSize(0, 5);
  EXPECT_TRUE(b.Empty());
}

TEST_F(BitmapTest, AssignBetweenBitmapsAndBitmap32) {
  TBitmap32 picture(2, 2);
  // The top byte 0x80 is the alpha, which lands in byte 3 of each 32-bit pixel.
  picture.Clear(0x80800000);
  TBitmap b;
  b.Assign(&picture);
  EXPECT_EQ(b.PixelFormat(), pf32bit);
  EXPECT_EQ(b.AlphaFormat(), afDefined);
  EXPECT_EQ(b.ScanLine(1)[3], 0x80);

  struct Case {
    TAlphaFormat format;
    TColor32 seen;
  };
  // The same stored pixel reads back three ways: unchanged under afDefined; under afPremultiplied
  // the 0x80 channel is divided by alpha 0x80/255, giving 0xFF; under afIgnored the alpha is
  // forced to 0xFF.
  const Case cases[] = {{afDefined, 0x80800000}, {afPremultiplied, 0x80FF0000}, {afIgnored, 0xFF800000}};
  for (const Case& c : cases) {
    TBitmap copy;
    copy.Assign(&b);
    copy.SetAlphaFormat(c.format);
    TBitmap32 back;
    back.Assign(&copy);
    EXPECT_EQ(back.Pixel(1, 1), c.seen) << c.format;
  }
  // Assigning null empties the bitmap.
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
}

TEST_F(BitmapTest, FilesKeepFormatAndAlpha) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  struct Case {
    const char* name;
    TPixelFormat format;
  };
  // Both file types keep a 32-bit alpha, and a 24-bit PNG loads back as 24-bit with afIgnored.
  const Case cases[] = {{"kv_vcl_bitmap_test.png", pf32bit}, {"kv_vcl_bitmap_test.bmp", pf32bit},
                        {"kv_vcl_bitmap_test24.png", pf24bit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b(3, 2);
    b.SetPixelFormat(c.format);
    uint8_t* p = b.ScanLine(1);
    p[0] = 9, p[1] = 8, p[2] = 7;
    if (c.format == pf32bit) p[3] = 0x33;
    const String file = Utf8ToString((dir / c.name).string());
    b.SaveToFile(file);
    TBitmap loaded;
    loaded.LoadFromFile(file);
    EXPECT_EQ(loaded.PixelFormat(), c.format);
    EXPECT_EQ(loaded.AlphaFormat(), c.format == pf32bit ? afDefined : afIgnored);
    EXPECT_EQ(loaded.ScanLine(1)[2], 7);
    if (c.format == pf32bit) {
      EXPECT_EQ(loaded.ScanLine(1)[3], 0x33);
    }
    std::filesystem::remove(dir / c.name);
  }
  TBitmap b(1, 1);
  // Saving to a .gif name throws EInvalidGraphic.
  EXPECT_THROW(b.SaveToFile(u"x.gif"), EInvalidGraphic);
}

TEST_F(BitmapTest, DataRoundTripsInBothStreamFormats) {
  // Reading finds the holder class by name only once it is registered.
  RegisterClass<TGlyphHolder>();
  for (TPixelFormat format : {pf24bit, pf32bit}) {
    SCOPED_TRACE(format);
    TOwned<TGlyphHolder> a(new TGlyphHolder(nullptr));
    a->SetName(u"H");
    a->Glyph()->SetSize(3, 2);
    a->Glyph()->SetPixelFormat(format);
    // One pixel is set through the canvas and one byte through a scan line, so the round trip is
    // checked by both access paths.
    a->Glyph()->Canvas()->SetPixel(2, 1, clNavy);
    uint8_t* p = a->Glyph()->ScanLine(0);
    p[0] = 0x11;
    if (format == pf32bit) p[3] = 0x22;
    const std::string text = Text(a.get());
    EXPECT_NE(text.find("Glyph.Data = {"), std::string::npos);
    // Form 0 reads back the text written above; form 1 writes and reads the binary stream.
    for (int form = 0; form < 2; ++form) {
      TOwned<TGlyphHolder> b(new TGlyphHolder(nullptr));
      if (form == 0) ReadText(text, b.get());
      else ReadBinary(Binary(a.get()), b.get());
      ASSERT_EQ(b->Glyph()->Width(), 3);
      EXPECT_EQ(b->Glyph()->PixelFormat(), format);
      EXPECT_EQ(b->Glyph()->Canvas()->Pixel(2, 1), clNavy);
      EXPECT_EQ(b->Glyph()->ScanLine(0)[0], 0x11);
      if (format == pf32bit) {
        EXPECT_EQ(b->Glyph()->ScanLine(0)[3], 0x22);
      }
    }
  }
  TOwned<TGlyphHolder> empty(new TGlyphHolder(nullptr));
  // An empty glyph writes no Glyph.Data entry at all.
  EXPECT_EQ(Text(empty.get()).find("Glyph.Data"), std::string::npos);
}

TEST_F(BitmapTest, BadDataIsRefusedAndChangesNothing) {
  RegisterClass<TGlyphHolder>();
  struct Case {
    const char* what;
    std::string data;
  };
  const Case cases[] = {
      {"too short", "0100"},
      {"size field larger than the block", "FF000000424D"},
      {"size field smaller than the block", "02000000424D00"},
      {"not a BMP", "0400000089504E47"},
      {"a BMP header cut short", "06000000424D3A000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOwned<TGlyphHolder> h(new TGlyphHolder(nullptr));
    // The holder starts with a known 2 x 2 glyph that has a red corner, so the checks after each
    // failure show the bad data left it untouched.
    h->Glyph()->SetSize(2, 2);
    h->Glyph()->Canvas()->SetPixel(0, 0, clRed);
    const std::string bad = "object H: TGlyphHolder\n  Glyph.Data = {" + c.data + "}\nend\n";
    try {
      ReadText(bad, h.get());
      // Reaching this line means the bad data was accepted.
      ADD_FAILURE();
    } catch (const EReadError& e) {
      EXPECT_NE(std::string(e.what()).find("Invalid bitmap data"), std::string::npos) << e.what();
    }
    EXPECT_EQ(h->Glyph()->Width(), 2);
    EXPECT_EQ(h->Glyph()->Canvas()->Pixel(0, 0), clRed);
  }
}

}  // namespace
}  // namespace kv::test
