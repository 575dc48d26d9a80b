// Text measurement, colour and text values, rectangles.
#include <algorithm>

#include "platform/gfx/TextConsts.h"
#include "platform/rtl/Numeric.h"
#include "platform/vcl/Graphics.h"
#include "skin/uKvComm.h"

namespace kv {

// With DT_CALCRECT in flags, bounds receives the text's extent. A null canvas leaves bounds
// untouched.
void KvDrawSkinText(TCanvas* canvas, const String& text, TRect& bounds, uint32_t flags) {
  if (canvas != nullptr) canvas->TextRect(bounds, text, flags);
}

namespace {

TRect CalcTextRect(TCanvas* canvas, const String& text) {
  TRect r;
  // With a null canvas r stays as constructed, so that value decides the measured width and
  // height.
  KvDrawSkinText(canvas, text, r, DT_CALCRECT);
  return r;
}

}  // namespace

int CalcTextWidthW(TCanvas* canvas, const String& text) { return CalcTextRect(canvas, text).Width(); }

int CalcTextHeightW(TCanvas* canvas, const String& text) { return CalcTextRect(canvas, text).Height(); }

// The colour value holds red in its lowest byte. For example, 0x00FF8040 gives r = 0x40, g = 0x80
// and b = 0xFF.
void TColor2RGB(TColor color, uint8_t& r, uint8_t& g, uint8_t& b) {
  const auto value = static_cast<uint32_t>(color);
  r = static_cast<uint8_t>(value);
  g = static_cast<uint8_t>(value >> 8);
  b = static_cast<uint8_t>(value >> 16);
}

bool IsIntString(const String& str) {
  if (str.empty()) return false;
  // Checks chunks of 5 characters, so each chunk fits an int. For example, "1234567890" checks
  // "12345" and then "67890".
  for (size_t i = 0; i < str.size(); i += 5)
    if (!TryStrToInt(std::u16string_view(str).substr(i, 5))) return false;
  return true;
}

TRect IntRect(const TFloatRect& r) {
  // Edges far outside the integer range are held at its ends.
  auto edge = [](double v) {
    // NaN is the only value unequal to itself, and it maps to 0.
    if (!(v == v)) return 0;
    return static_cast<int>(Round(std::clamp(v, -2147483648.0, 2147483647.0)));
  };
  return TRect{edge(r.Left), edge(r.Top), edge(r.Right), edge(r.Bottom)};
}

void IncRect(TRect& r, int x, int y) { OffsetRect(r, x, y); }

bool PointInRect(const TRect& r, TPoint p) {
  // Right and Bottom count as inside.
  return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

bool RectInRect(const TRect& outer, const TRect& inner) {
  // Only the top-left and bottom-right corners of inner are tested with PtInRect.
  return PtInRect(outer, inner.TopLeft()) && PtInRect(outer, TPoint{inner.Right, inner.Bottom});
}

}  // namespace kv
