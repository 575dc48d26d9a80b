// Regions: sets of pixels kept as y-x banded rectangles (bands sorted top to bottom, spans in
// a band sorted left to right, no overlaps, equal neighbouring bands merged), so equal regions
// have equal rectangle lists. The handle API over them (HRGN) is in Gdi.h.
#pragma once

#include <vector>

#include "platform/rtl/Geometry.h"

namespace kv {

class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(const TRect& r);
  // A rounded rectangle with ellipse width w and height h at its corners, rasterised to whole
  // pixels as the platform's CreateRoundRectRgn does.
  static TRegion RoundRect(const TRect& r, int32_t w, int32_t h);
  static TRegion Ellipse(const TRect& r);
  static TRegion FromRects(const std::vector<TRect>& rects);  // their union

  bool IsEmpty() const { return FRects.empty(); }
  const std::vector<TRect>& Rects() const { return FRects; }
  TRect Bounds() const;
  bool Contains(TPoint p) const;
  bool Intersects(const TRect& r) const;
  void Offset(int32_t dx, int32_t dy);
  void Clear() { FRects.clear(); }

  TRegion Union(const TRegion& o) const;
  TRegion Intersect(const TRegion& o) const;
  TRegion Subtract(const TRegion& o) const;
  TRegion Xor(const TRegion& o) const;
  void UnionWith(const TRect& r) { *this = Union(TRegion(r)); }
  void IntersectWith(const TRect& r) { *this = Intersect(TRegion(r)); }
  void SubtractRect(const TRect& r) { *this = Subtract(TRegion(r)); }

  friend bool operator==(const TRegion&, const TRegion&) = default;

 private:
  std::vector<TRect> FRects;
};

}  // namespace kv
