// Regions as y-x banded rectangles. Every operation works band by band: the y edges of both
// operands cut the plane into strips, in each strip the two span lists are combined by a
// sweep over their x edges, and a strip whose spans equal the strip above it (and touches it)
// is merged into that band. That keeps the rectangle list canonical, so == compares pixel
// sets.
#include "platform/win/Region.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

struct TSpan {
  int32_t left;
  int32_t right;
  friend bool operator==(const TSpan&, const TSpan&) = default;
};
using TSpans = std::vector<TSpan>;

enum class TOp { Or, And, Diff, Xor };

bool Keep(TOp op, bool inA, bool inB) {
  switch (op) {
    case TOp::Or: return inA || inB;
    case TOp::And: return inA && inB;
    case TOp::Diff: return inA && !inB;
    case TOp::Xor: return inA != inB;
  }
  return false;
}

// Both lists sorted and disjoint; the result is too.
TSpans CombineSpans(const TSpans& a, const TSpans& b, TOp op) {
  TSpans out;
  size_t i = 0, j = 0;
  bool inA = false, inB = false;
  int32_t start = 0;
  bool open = false;
  while (i < a.size() * 2 || j < b.size() * 2) {
    // The next x edge of either list: even indices are left edges, odd ones right edges.
    const int32_t xa = i < a.size() * 2 ? (i % 2 == 0 ? a[i / 2].left : a[i / 2].right) : INT32_MAX;
    const int32_t xb = j < b.size() * 2 ? (j % 2 == 0 ? b[j / 2].left : b[j / 2].right) : INT32_MAX;
    const int32_t x = std::min(xa, xb);
    if (xa == x) inA = (i++ % 2) == 0;
    if (xb == x) inB = (j++ % 2) == 0;
    const bool keep = Keep(op, inA, inB);
    if (keep && !open) {
      start = x;
      open = true;
    } else if (!keep && open) {
      if (!out.empty() && out.back().right == start)
        out.back().right = x;
      else if (x > start)
        out.push_back({start, x});
      open = false;
    }
  }
  return out;
}

// Appends a band, merging it into the band above when that one touches it with equal spans.
class TBandWriter {
 public:
  explicit TBandWriter(std::vector<TRect>& out) : FOut(out) {}

  void Add(int32_t top, int32_t bottom, const TSpans& spans) {
    if (spans.empty() || bottom <= top) return;
    if (FLastBottom == top && FLastSpans == spans) {
      for (size_t k = FOut.size() - spans.size(); k < FOut.size(); ++k) FOut[k].Bottom = bottom;
    } else {
      for (const TSpan& s : spans) FOut.push_back({s.left, top, s.right, bottom});
      FLastSpans = spans;
    }
    FLastBottom = bottom;
  }

 private:
  std::vector<TRect>& FOut;
  int32_t FLastBottom = INT32_MIN;
  TSpans FLastSpans;
};

// Walks the bands of a canonical rectangle list.
class TBandReader {
 public:
  explicit TBandReader(const std::vector<TRect>& rects) : FRects(rects) {}

  // The spans covering row strip [y, ...): the band holding y, or none.
  const TSpans& SpansAt(int32_t y) {
    while (FPos < FRects.size() && FRects[FPos].Bottom <= y) NextBand();
    FCurrent.clear();
    if (FPos < FRects.size() && FRects[FPos].Top <= y)
      for (size_t k = FPos; k < FRects.size() && FRects[k].Top == FRects[FPos].Top; ++k)
        FCurrent.push_back({FRects[k].Left, FRects[k].Right});
    return FCurrent;
  }

 private:
  void NextBand() {
    const int32_t top = FRects[FPos].Top;
    while (FPos < FRects.size() && FRects[FPos].Top == top) ++FPos;
  }

  const std::vector<TRect>& FRects;
  size_t FPos = 0;
  TSpans FCurrent;
};

std::vector<int32_t> YEdges(const std::vector<TRect>& a, const std::vector<TRect>& b) {
  std::vector<int32_t> ys;
  ys.reserve((a.size() + b.size()) * 2);
  for (const TRect& r : a) ys.insert(ys.end(), {r.Top, r.Bottom});
  for (const TRect& r : b) ys.insert(ys.end(), {r.Top, r.Bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  return ys;
}

std::vector<TRect> Combine(const std::vector<TRect>& a, const std::vector<TRect>& b, TOp op) {
  std::vector<TRect> out;
  TBandWriter writer(out);
  TBandReader ra(a), rb(b);
  const std::vector<int32_t> ys = YEdges(a, b);
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const TSpans sa = ra.SpansAt(ys[k]);
    writer.Add(ys[k], ys[k + 1], CombineSpans(sa, rb.SpansAt(ys[k]), op));
  }
  return out;
}

// Whether `outer` covers all of `inner`.
bool Holds(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

TRect Normalized(const TRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

}  // namespace

TRegion::TRegion(const TRect& r) {
  if (!r.IsEmpty()) FRects.push_back(r);
}

TRegion TRegion::FromRects(const std::vector<TRect>& rects) {
  // One sweep over all of them: in each strip, the sorted spans of the rectangles crossing
  // it are merged where they overlap or touch.
  std::vector<TRect> live;
  for (const TRect& r : rects)
    if (!r.IsEmpty()) live.push_back(r);
  TRegion out;
  TBandWriter writer(out.FRects);
  const std::vector<int32_t> ys = YEdges(live, {});
  TSpans spans;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    spans.clear();
    for (const TRect& r : live)
      if (r.Top <= ys[k] && r.Bottom > ys[k]) spans.push_back({r.Left, r.Right});
    std::sort(spans.begin(), spans.end(), [](const TSpan& x, const TSpan& y) { return x.left < y.left; });
    TSpans merged;
    for (const TSpan& s : spans) {
      if (!merged.empty() && s.left <= merged.back().right)
        merged.back().right = std::max(merged.back().right, s.right);
      else
        merged.push_back(s);
    }
    writer.Add(ys[k], ys[k + 1], merged);
  }
  return out;
}

// The shape fills the box (left, top, right - 1, bottom - 1): the platform leaves out the
// right column and bottom row, the ones its outline drawing would paint with a one-pixel pen,
// which is why callers pass Width + 1 / Height + 1 to cover a whole window. Each corner is a
// quarter of a w x h ellipse (clamped to the box); a pixel is inside when its centre is.
// Below 2 pixels the corner has no rounding left and the box is a plain rectangle.
TRegion TRegion::RoundRect(const TRect& r, int32_t w, int32_t h) {
  const TRect n = Normalized(r);
  const TRect box{n.Left, n.Top, n.Right - 1, n.Bottom - 1};
  if (box.IsEmpty()) return {};
  w = std::min(std::abs(w), box.Width());
  h = std::min(std::abs(h), box.Height());
  if (w < 2 || h < 2) return TRegion(box);
  const double a = w / 2.0, b = h / 2.0;
  // One span a row, top to bottom: the rows go straight into bands.
  TRegion out;
  TBandWriter writer(out.FRects);
  for (int32_t y = box.Top; y < box.Bottom; ++y) {
    // Distance of the row's centre from the corner ellipses' centre line (0 in the straight
    // middle part).
    const double yc = y + 0.5;
    double dy = 0;
    if (yc < box.Top + b) dy = box.Top + b - yc;
    else if (yc > box.Bottom - b) dy = yc - (box.Bottom - b);
    const double t = 1.0 - (dy / b) * (dy / b);
    if (t < 0) continue;
    const double dx = a * std::sqrt(t);
    const int32_t left = static_cast<int32_t>(std::ceil(box.Left + a - dx - 0.5));
    const int32_t right = static_cast<int32_t>(std::floor(box.Right - a + dx - 0.5)) + 1;
    const int32_t l = std::max(left, box.Left), rt = std::min(right, box.Right);
    if (rt > l) writer.Add(y, y + 1, {{l, rt}});
  }
  return out;
}

TRegion TRegion::Ellipse(const TRect& r) {
  const TRect n = Normalized(r);
  return RoundRect(n, n.Width(), n.Height());
}

TRect TRegion::Bounds() const {
  if (FRects.empty()) return {};
  TRect b = FRects.front();
  for (const TRect& r : FRects) {
    b.Left = std::min(b.Left, r.Left);
    b.Right = std::max(b.Right, r.Right);
  }
  b.Bottom = FRects.back().Bottom;
  return b;
}

bool TRegion::Contains(TPoint p) const {
  for (const TRect& r : FRects) {
    if (r.Top > p.Y) return false;
    if (PtInRect(r, p)) return true;
  }
  return false;
}

bool TRegion::Intersects(const TRect& r) const {
  TRect tmp;
  for (const TRect& x : FRects) {
    if (x.Top >= r.Bottom) return false;
    if (IntersectRect(tmp, x, r)) return true;
  }
  return false;
}

void TRegion::Offset(int32_t dx, int32_t dy) {
  for (TRect& r : FRects) OffsetRect(r, dx, dy);
}

// The cases below answer without the band sweep; their operands are canonical already, so
// the answers are too. Clipping a window's region to its parents and siblings hits them on
// almost every call.

TRegion TRegion::Union(const TRegion& o) const {
  if (o.IsEmpty()) return *this;
  if (IsEmpty()) return o;
  TRegion out;
  out.FRects = Combine(FRects, o.FRects, TOp::Or);
  return out;
}

TRegion TRegion::Intersect(const TRegion& o) const {
  if (FRects.size() == 1 && Holds(FRects[0], o.Bounds())) return o;
  if (o.FRects.size() == 1 && Holds(o.FRects[0], Bounds())) return *this;
  TRegion out;
  out.FRects = Combine(FRects, o.FRects, TOp::And);
  return out;
}

TRegion TRegion::Subtract(const TRegion& o) const {
  TRect overlap;
  if (!IntersectRect(overlap, Bounds(), o.Bounds())) return *this;
  TRegion out;
  out.FRects = Combine(FRects, o.FRects, TOp::Diff);
  return out;
}

TRegion TRegion::Xor(const TRegion& o) const {
  TRegion out;
  out.FRects = Combine(FRects, o.FRects, TOp::Xor);
  return out;
}

}  // namespace kv
