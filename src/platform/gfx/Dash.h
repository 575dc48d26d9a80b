// Dashed lines: a polyline cut into the pieces a dash pattern keeps.
#pragma once

#include <vector>

#include "platform/gfx/Geometry2D.h"

namespace kv {

inline constexpr int kMaxDashes = 100000;

// `dashes` alternates dash and gap lengths; an odd list is repeated to make it even. A list
// that is empty, sums to zero or holds a negative or non-finite length draws the line solid.
// `offset` is how far into the pattern the line starts (so a larger offset moves the dashes
// back along the line). At most kMaxDashes pieces are made; the rest of the line is dropped.
// True when BuildDashedLine would draw the line solid.
bool DashPatternIsSolid(const std::vector<double>& dashes);

TArrayOfArrayOfFloatPoint BuildDashedLine(const TArrayOfFloatPoint& points, const std::vector<double>& dashes,
                                          double offset = 0, bool closed = false);

}  // namespace kv
