// A three-state button strip, cut into frames by a state-image set and stretched to control
// sizes the way skinned controls paint them; the result is written to
// KV_PICTURE_DIR/strip_stretch.png for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "CommFixture.h"
#include "skin/uKvComm.h"
#include "skin/uKvGR32Lib.h"
#include "skin/uKvSkinIntf.h"

namespace kv {
namespace {

using test::PixelsIn;

constexpr int kFrameW = 68, kFrameH = 27, kRadius = 4;

struct TButtonLook {
  TColor32 Border, Top, Bottom;
  bool Highlight;  // a light line under the top border; pressed buttons have none
};
const std::array<TButtonLook, 3> kLooks = {{
    {Color32(0x8C, 0x9B, 0xAA), Color32(0xFF, 0xFF, 0xFF), Color32(0xE2, 0xE7, 0xEC), true},  // normal
    {Color32(0x3C, 0x8D, 0xDE), Color32(0xF4, 0xF9, 0xFF), Color32(0xC6, 0xE0, 0xFA), true},  // hot
    {Color32(0x2A, 0x6C, 0xB0), Color32(0xB0, 0xD0, 0xF0), Color32(0xDA, 0xEA, 0xFB), false},  // pressed
}};

// How much of pixel (x, y) lies inside the rounded rectangle r (4 x 4 samples).
double Coverage(int x, int y, double left, double top, double right, double bottom, double radius) {
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) {
      const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
      const double cx = std::clamp(px, left + radius, right - radius), cy = std::clamp(py, top + radius, bottom - radius);
      const bool in = px >= left && px < right && py >= top && py < bottom &&
                      (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
      inside += in;
    }
  return inside / 16.0;
}

uint8_t Mix(uint8_t a, uint8_t b, double t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }
TColor32 Mix(TColor32 a, TColor32 b, double t) {
  return Color32(Mix(RedComponent(a), RedComponent(b), t), Mix(GreenComponent(a), GreenComponent(b), t),
                 Mix(BlueComponent(a), BlueComponent(b), t));
}

// One frame at (x0, 0) of the strip: a 1-pixel border round a vertical gradient, with
// anti-aliased rounded corners.
void PaintFrame(TBitmap32& strip, int x0, const TButtonLook& look) {
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFrameW; ++x) {
      const double outer = Coverage(x, y, 0, 0, kFrameW, kFrameH, kRadius);
      const double inner = Coverage(x, y, 1, 1, kFrameW - 1, kFrameH - 1, kRadius - 1);
      TColor32 fill = Mix(look.Top, look.Bottom, (y - 1.0) / (kFrameH - 3));
      if (look.Highlight && y == 1) fill = Mix(fill, clWhite32, 0.7);
      const TColor32 c = outer > 0 ? Mix(look.Border, fill, inner / outer) : 0;
      strip.SetPixel(x0 + x, y, SetAlpha(c, static_cast<uint8_t>(std::lround(outer * 255))));
    }
}

TOwned<TKvSkinImage> MakeStrip() {
  TOwned<TKvSkinImage> strip(new TKvSkinImage(3 * kFrameW, kFrameH));
  for (int i = 0; i < 3; ++i) PaintFrame(*strip, i * kFrameW, kLooks[i]);
  strip->SetDrawMode(dmBlend);
  return strip;
}

void PaintCheckers(TBitmap32& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, (x / 8 + y / 8) % 2 ? Gray32(0xD0) : clWhite32);
}

// Installs a registry lookup that knows one picture, and removes it again.
class TOneImageRegistry {
 public:
  TOneImageRegistry(const String& name, TKvSkinImage* image) {
    SetKvImageLookup([name, image](const TKvResID& id, bool) { return id == name ? image : nullptr; });
    ++gResVersion;
  }
  ~TOneImageRegistry() {
    SetKvImageLookup(nullptr);
    ++gResVersion;
  }
  TOneImageRegistry(const TOneImageRegistry&) = delete;
  TOneImageRegistry& operator=(const TOneImageRegistry&) = delete;
};

TEST(StripPictureTest, ButtonStatesStretchedToControlSizes) {
  auto strip = MakeStrip();
  const TOneImageRegistry registry(u"DemoButton", strip.get());
  TPngPictures pictures;
  pictures.SetImage(u"DemoButton");
  std::array<TKvSkinImage, 3> frames;
  ASSERT_TRUE(pictures.GetNormalImage(&frames[0]));
  ASSERT_TRUE(pictures.GetHotImage(&frames[1]));
  ASSERT_TRUE(pictures.GetPressedImage(&frames[2]));
  // The set cuts exactly what SpliteImg cuts.
  TDynKvSkinImage parts = SpliteImg(strip.get(), 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(frames[i].Width(), kFrameW);
    ASSERT_EQ(frames[i].Height(), kFrameH);
    ASSERT_EQ(test::PixelsOf(frames[i]), test::PixelsOf(*parts[i])) << i;
  }

  const TSize sizes[] = {{68, 27}, {120, 27}, {200, 40}, {300, 60}};
  constexpr int kGap = 12;
  TBitmap32 picture(kGap + 68 + 120 + 200 + 300 + 4 * kGap, kGap + 3 * (60 + kGap));
  PaintCheckers(picture);
  for (int state = 0; state < 3; ++state) {
    int left = kGap;
    const int top = kGap + state * (60 + kGap);
    for (const TSize& size : sizes) {
      // A control's paint buffer: the background first, then the frame at control size.
      TBitmap32 buffer(size.cx, size.cy);
      buffer.Draw(0, 0, Bounds(left, top, size.cx, size.cy), picture);
      TBitmap32 background;
      background.Assign(&buffer);
      StretchBitmap(&frames[state], &buffer, false);
      picture.Draw(left, top, buffer);

      // Each 22 x 9 corner looks exactly like the frame's own corner on that background.
      const int w3 = kFrameW / 3, h3 = kFrameH / 3;
      for (TPoint corner : {Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1)}) {
        TBitmap32 expected;
        expected.Assign(&background);
        const int fx = corner.X ? size.cx - kFrameW : 0, fy = corner.Y ? size.cy - kFrameH : 0;
        expected.Draw(fx, fy, frames[state]);
        const TRect r = Bounds(corner.X ? size.cx - w3 : 0, corner.Y ? size.cy - h3 : 0, w3, h3);
        ASSERT_EQ(PixelsIn(buffer, r), PixelsIn(expected, r)) << state << " " << size.cx << "x" << size.cy;
      }
      // No seams: between the corners every row is one colour (the frame is opaque there).
      for (int y = 0; y < size.cy; ++y)
        for (int x = w3; x < size.cx - w3; ++x)
          ASSERT_EQ(buffer.Pixel(x, y), buffer.Pixel(w3, y)) << state << " " << size.cx << "x" << size.cy << " at " << x << "," << y;
      left += size.cx + kGap;
    }
  }
  std::filesystem::create_directories(KV_PICTURE_DIR);
  picture.SaveToFile(Utf8ToString(KV_PICTURE_DIR "/strip_stretch.png"));
  TBitmap32 reloaded;
  reloaded.LoadFromFile(Utf8ToString(KV_PICTURE_DIR "/strip_stretch.png"));
  EXPECT_EQ(test::PixelsOf(reloaded), test::PixelsOf(picture));
}

}  // namespace
}  // namespace kv
