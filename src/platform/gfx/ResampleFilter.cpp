// Separable filtering for TDraftResampler (box when shrinking) and TKernelResampler (cubic).
// Each axis gets a table of taps per destination index; rows are filtered horizontally once
// each (kept in a small ring while the vertical taps need them) and then vertically. The
// arithmetic is in premultiplied floats: no overflow whatever the kernel, and no rounding
// between the passes.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/gfx/Sampling.h"

namespace kv::sampling {

namespace {

using TPixelF = std::array<float, 4>;  // a, r, g, b premultiplied, 0..255

TPixelF Premultiply(TColor32 c) {
  const float a = static_cast<float>(c >> 24), k = a / 255.0f;
  return {a, static_cast<float>((c >> 16) & 0xFF) * k, static_cast<float>((c >> 8) & 0xFF) * k,
          static_cast<float>(c & 0xFF) * k};
}

uint32_t ToByte(float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

// Colours are clamped to the alpha they came with, so cubic overshoot cannot make a pixel
// brighter than opaque.
TColor32 Unpremultiply(const TPixelF& p) {
  const uint32_t a = ToByte(p[0]);
  if (a == 0) return 0;
  const float k = 255.0f / std::max(p[0], 1e-6f);
  return a << 24 | ToByte(p[1] * k) << 16 | ToByte(p[2] * k) << 8 | ToByte(p[3] * k);
}

float Cubic(float t) {  // a = -0.5
  t = std::fabs(t);
  if (t < 1) return (1.5f * t - 2.5f) * t * t + 1;
  if (t < 2) return ((-0.5f * t + 2.5f) * t - 4) * t + 2;
  return 0;
}

float Triangle(float t) { return std::max(0.0f, 1 - std::fabs(t)); }

// Taps of one destination index: source indices First .. First + Count - 1.
struct TTaps {
  int First = 0;
  int Count = 0;
  size_t Offset = 0;  // into TAxis::Weights
};

struct TAxis {
  std::vector<TTaps> Taps;
  std::vector<float> Weights;
  int MaxCount = 0;
};

// Share of source pixel j in the box [lo, hi) (the destination pixel's footprint).
float BoxWeight(int j, double lo, double hi) {
  return static_cast<float>(std::max(0.0, std::min<double>(j + 1, hi) - std::max<double>(j, lo)));
}

// The filter of one axis: which kernel and how far it reaches, in source pixels.
struct TAxisFilter {
  TFilter Filter;
  double Stretch;  // shrinking widens the kernel by the reduction factor
  double Radius;
};

TAxisFilter AxisFilter(TFilter shrink, TFilter enlarge, double scale) {
  const TFilter filter = scale > 1 ? shrink : enlarge;
  const double stretch = std::max(scale, 1.0);
  const double reach = filter == TFilter::Cubic ? 2.0 : filter == TFilter::Triangle ? 1.0 : 0.5;
  return {filter, stretch, reach * stretch};
}

// Unnormalised weights of source pixels lo .. lo + w.size() - 1 for a sample at `centre`.
void KernelWeights(const TAxisFilter& f, double centre, int lo, std::vector<float>& w) {
  for (size_t i = 0; i < w.size(); ++i) {
    const int j = lo + static_cast<int>(i);
    const auto t = static_cast<float>((j + 0.5 - centre) / f.Stretch);
    w[i] = f.Filter == TFilter::Box     ? BoxWeight(j, centre - f.Radius, centre + f.Radius)
           : f.Filter == TFilter::Cubic ? Cubic(t)
                                        : Triangle(t);
  }
}

// Appends the taps of one destination index, normalised by the whole kernel's sum. Taps past
// the area are folded onto its edge pixels (clamp) or dropped (transparent edges, which
// then fade).
void AddTaps(TAxis& axis, const std::vector<float>& w, int lo, int areaLo, int areaHi, TEdgeMode mode) {
  float sum = 0;
  for (float x : w) sum += x;
  const int hi = lo + static_cast<int>(w.size());
  const int first = std::max(lo, areaLo), last = std::min(hi, areaHi) - 1;
  const TTaps taps{first, std::max(0, last - first + 1), axis.Weights.size()};
  axis.Weights.resize(axis.Weights.size() + static_cast<size_t>(taps.Count), 0.0f);
  for (int j = lo; j < hi && taps.Count > 0; ++j) {
    if (mode == emTransparent && (j < areaLo || j >= areaHi)) continue;
    const int k = std::clamp(j, first, last);
    axis.Weights[taps.Offset + static_cast<size_t>(k - first)] += w[static_cast<size_t>(j - lo)] / sum;
  }
  axis.Taps.push_back(taps);
  axis.MaxCount = std::max(axis.MaxCount, taps.Count);
}

// Taps for destination indices [visLo, visHi) along one axis, where d0 + k samples the
// source at s0 + (k + 0.5) * sw / dw.
TAxis BuildAxis(TFilter shrink, TFilter enlarge, int64_t d0, int64_t dw, int64_t s0, int64_t sw, int visLo,
                int visHi, int areaLo, int areaHi, TEdgeMode mode) {
  const double scale = static_cast<double>(sw) / static_cast<double>(dw);
  const TAxisFilter f = AxisFilter(shrink, enlarge, scale);
  TAxis axis;
  std::vector<float> w;
  for (int d = visLo; d < visHi; ++d) {
    const double centre = static_cast<double>(s0) + (static_cast<double>(d - d0) + 0.5) * scale;
    const int lo = static_cast<int>(std::floor(centre - f.Radius)), hi = static_cast<int>(std::ceil(centre + f.Radius));
    w.resize(static_cast<size_t>(hi - lo));
    KernelWeights(f, centre, lo, w);
    AddTaps(axis, w, lo, areaLo, areaHi, mode);
  }
  return axis;
}

class TFilteredStretch {
 public:
  TFilteredStretch(const TStretchJob& job, TEdgeMode mode, TFilter shrink, TFilter enlarge) : FJob(job) {
    const TRect& v = job.Visible;
    FX = BuildAxis(shrink, enlarge, job.DstRect.Left, job.DstRect.Width(), job.SrcRect.Left, job.SrcRect.Width(),
                   v.Left, v.Right, job.Area.Left, job.Area.Right, mode);
    FY = BuildAxis(shrink, enlarge, job.DstRect.Top, job.DstRect.Height(), job.SrcRect.Top, job.SrcRect.Height(),
                   v.Top, v.Bottom, job.Area.Top, job.Area.Bottom, mode);
    const size_t slots = static_cast<size_t>(std::max(FY.MaxCount, 1));
    FRing.assign(slots, std::vector<TPixelF>(static_cast<size_t>(v.Width())));
    FRingRow.assign(slots, -1);
  }

  void Run(TRowWriter& out) {
    const TRect& v = FJob.Visible;
    std::vector<TPixelF> acc(static_cast<size_t>(v.Width()));
    for (int y = v.Top; y < v.Bottom; ++y) {
      const TTaps& t = FY.Taps[static_cast<size_t>(y - v.Top)];
      std::fill(acc.begin(), acc.end(), TPixelF{});
      for (int k = 0; k < t.Count; ++k)
        AddRow(acc, Filtered(t.First + k), FY.Weights[t.Offset + static_cast<size_t>(k)]);
      TColor32* o = out.Begin(v.Left, y, v.Width());
      for (size_t i = 0; i < acc.size(); ++i) o[i] = Unpremultiply(acc[i]);
      out.End();
    }
  }

 private:
  static void AddRow(std::vector<TPixelF>& acc, const std::vector<TPixelF>& row, float w) {
    for (size_t i = 0; i < acc.size(); ++i)
      for (size_t c = 0; c < 4; ++c) acc[i][c] += row[i][c] * w;
  }

  // Source row y filtered horizontally; rows are asked for in increasing order, so a ring as
  // deep as the vertical taps holds every row still needed.
  const std::vector<TPixelF>& Filtered(int y) {
    const size_t slot = static_cast<size_t>(y) % FRing.size();
    if (FRingRow[slot] == y) return FRing[slot];
    const TColor32* s = FJob.Src->ScanLine(y);
    for (size_t i = 0; i < FX.Taps.size(); ++i) {
      const TTaps& t = FX.Taps[i];
      TPixelF sum{};
      for (int k = 0; k < t.Count; ++k) {
        const TPixelF p = Premultiply(s[t.First + k]);
        const float w = FX.Weights[t.Offset + static_cast<size_t>(k)];
        for (size_t c = 0; c < 4; ++c) sum[c] += p[c] * w;
      }
      FRing[slot][i] = sum;
    }
    FRingRow[slot] = y;
    return FRing[slot];
  }

  const TStretchJob& FJob;
  TAxis FX, FY;
  std::vector<std::vector<TPixelF>> FRing;
  std::vector<int> FRingRow;
};

}  // namespace

void StretchFiltered(const TStretchJob& job, TRowWriter& out, TEdgeMode mode, TFilter shrink, TFilter enlarge) {
  TFilteredStretch stretch(job, mode, shrink, enlarge);
  stretch.Run(out);
}

// Cubic at a point: the 4 x 4 pixels around it.
TColor32 SampleCubic(const TBitmap32& src, const TRect& area, TEdgeMode mode, double u, double v) {
  const double fx = u - 0.5, fy = v - 0.5;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  if (fx == x0 && fy == y0) return Fetch(src, area, mode, x0, y0);  // on a pixel centre: the pixel itself
  float wx[4], wy[4];
  for (int k = 0; k < 4; ++k) {
    wx[k] = Cubic(static_cast<float>(fx - (x0 - 1 + k)));
    wy[k] = Cubic(static_cast<float>(fy - (y0 - 1 + k)));
  }
  TPixelF sum{};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const TPixelF p = Premultiply(Fetch(src, area, mode, x0 - 1 + i, y0 - 1 + j));
      for (size_t c = 0; c < 4; ++c) sum[c] += p[c] * wx[i] * wy[j];
    }
  return Unpremultiply(sum);
}

}  // namespace kv::sampling

namespace kv {

void TKernelResampler::SampleSpan(const TBitmap32& src, const TRect& area, double u, double v, double du,
                                  double dv, int count, TColor32* out) const {
  for (int i = 0; i < count; ++i, u += du, v += dv) out[i] = sampling::SampleCubic(src, area, EdgeMode(), u, v);
}

}  // namespace kv
