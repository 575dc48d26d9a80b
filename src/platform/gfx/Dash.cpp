/*
 * Cuts a polyline into dash pieces. BuildDashedLine drops non-finite points, closes the line when
 * asked and checks the pattern. It then doubles an odd pattern and reduces the offset to a phase
 * inside one period before a TDasher walks the points. TDasher carries the pattern index and the
 * length left in the current entry from segment to segment, so a dash can turn corners, and it
 * gathers pieces in Result up to kMaxDashes.
 */
#include "platform/gfx/Dash.h"

#include <cmath>

namespace kv {

namespace {

bool UsablePattern(const std::vector<double>& dashes, double& total) {
  total = 0;
  for (double d : dashes) {
    if (!std::isfinite(d) || d < 0) return false;
    total += d;
  }
  // The sum is checked because a zero total would make TDasher's phase loop spin forever, and
  // finite lengths can add up to infinity.
  return total > 0 && std::isfinite(total);
}

class TDasher {
 public:
  TDasher(const std::vector<double>& pattern, double phase) : FPattern(pattern) {
    // Find where in the pattern the line starts.
    FRemaining = FPattern[0];
    // Pattern {4,2} with phase 5: the dash of 4 is skipped, leaving 1 to go into the gap, so
    // FRemaining ends at 2 - 1 = 1.
    while (phase >= FRemaining) {
      phase -= FRemaining;
      Next();
    }
    FRemaining -= phase;
  }

  void Walk(const TArrayOfFloatPoint& pts) {
    if (On()) FCurrent.push_back(pts[0]);
    for (size_t i = 1; i < pts.size() && FCount < kMaxDashes; ++i) {
      const TFloatPoint a = pts[i - 1], b = pts[i];
      const double len = Distance(a, b);
      double t = 0;
      while (len - t > FRemaining && FCount < kMaxDashes) {
        t += FRemaining;
        const TFloatPoint p = a + (b - a) * (t / len);
        if (On()) {
          FCurrent.push_back(p);
          Emit();
        } else {
          FCurrent = {p};
        }
        Next();
      }
      // The unused part of the entry carries into the next segment.
      FRemaining -= len - t;
      if (On()) FCurrent.push_back(b);
    }
    if (On() && FCount < kMaxDashes) Emit();
  }

  TArrayOfArrayOfFloatPoint Result;

 private:
  bool On() const { return FIndex % 2 == 0; }
  void Next() {
    FIndex = (FIndex + 1) % FPattern.size();
    FRemaining = FPattern[FIndex];
  }
  void Emit() {
    if (FCurrent.size() >= 2) {
      Result.push_back(std::move(FCurrent));
      ++FCount;
    }
    FCurrent.clear();
  }

  const std::vector<double>& FPattern;
  size_t FIndex = 0;
  double FRemaining = 0;
  int FCount = 0;
  TArrayOfFloatPoint FCurrent;
};

}  // namespace

bool DashPatternIsSolid(const std::vector<double>& dashes) {
  double total;
  return !UsablePattern(dashes, total);
}

TArrayOfArrayOfFloatPoint BuildDashedLine(const TArrayOfFloatPoint& points, const std::vector<double>& dashes,
                                          double offset, bool closed) {
  TArrayOfFloatPoint pts;
  for (const TFloatPoint& p : points)
    if (IsFinite(p)) pts.push_back(p);
  if (closed && pts.size() > 1) pts.push_back(pts.front());
  if (pts.empty()) return {};
  double total;
  if (!UsablePattern(dashes, total)) return {pts};
  std::vector<double> pattern = dashes;
  if (pattern.size() % 2 == 1) pattern.insert(pattern.end(), dashes.begin(), dashes.end());
  if (pattern.size() != dashes.size()) total *= 2;
  // fmod keeps the sign of the offset; offset -1 with total 6 gives -1, shifted to phase 5.
  double phase = std::isfinite(offset) ? std::fmod(offset, total) : 0;
  if (phase < 0) phase += total;
  TDasher dasher(pattern, phase);
  dasher.Walk(pts);
  return std::move(dasher.Result);
}

}  // namespace kv
