// Bilinear stretching. Every destination pixel mixes the four source pixels around the point
// its centre maps to, with 7-bit weights computed exactly from the rectangle sizes, in
// premultiplied space (Sampling.h).
//
// The work is split so that the SIMD loops see no exceptions: the source rows a destination
// row needs are premultiplied once (rows that are opaque throughout are used as they are),
// rows past the area are replaced by a zero row or the edge row, the few columns whose taps
// leave the area go through the scalar edge rule, and the rest is one run of columns with
// both taps inside, mixed by the kernels of the active SIMD level (ResampleLinearSimd.cpp).
#include <algorithm>
#include <vector>

#include "platform/gfx/Sampling.h"

namespace kv::sampling {

void MixSpanScalar(const TLinearRow& row, const TColumns& cols, int first, int end, TColor32* o) {
  for (int i = first; i < end; ++i) {
    const int x = cols.Index[i];
    o[i] = MixPremultiplied(row.Q0[x], row.Q0[x + 1], row.Q1[x], row.Q1[x + 1], WeightOf(cols.Pair[i]), row.Wy);
  }
}

void PremultiplyRowScalar(const TColor32* s, TColor32* d, int count) {
  for (int i = 0; i < count; ++i) d[i] = PremultiplyPixel(s[i]);
}

bool OpaqueRowScalar(const TColor32* s, int count) {
  TColor32 all = 0xFFFFFFFF;
  for (int i = 0; i < count; ++i) all &= s[i];
  return all >> 24 == 0xFF;
}

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  const int64_t q = a / b;
  return q * b > a ? q - 1 : q;
}

// The sample of destination index k is at s0 + (k + 0.5) * sw / dw - 0.5 in pixel indices.
TTap AxisTap(int64_t k, int64_t s0, int64_t sw, int64_t dw) {
  const int64_t num = (2 * k + 1) * sw - dw, den = 2 * dw;
  int64_t q = FloorDiv(num, den);
  auto w = static_cast<uint32_t>(((num - q * den) * kWeightOne + dw) / den);
  if (w == kWeightOne) ++q, w = 0;
  return {static_cast<int>(s0 + q), w};
}

const TLinearKernels kScalarKernels{MixSpanScalar, PremultiplyRowScalar, OpaqueRowScalar};

const TLinearKernels& ChooseKernels() {
  const TLinearKernels* simd = nullptr;
  if (ActiveSimdLevel() == TSimdLevel::Avx2) simd = Avx2LinearKernels();
  else if (ActiveSimdLevel() == TSimdLevel::Sse2) simd = Sse2LinearKernels();
  return simd ? *simd : kScalarKernels;
}

// Source rows premultiplied for the fast run, the last two kept (a destination row needs two
// and the next usually shares one). Indices are bitmap columns; only the area's are filled.
class TPremultipliedRows {
 public:
  TPremultipliedRows(const TBitmap32& src, const TRect& area, const TLinearKernels& k)
      : FSrc(src), FArea(area), FK(k) {
    for (auto& slot : FSlots) slot.Pixels.resize(static_cast<size_t>(src.Width()));
  }

  const TColor32* Row(int y) {
    for (auto& slot : FSlots)
      if (slot.Y == y) return slot.Row;
    TSlot& slot = FSlots[FNext];
    FNext ^= 1;
    const TColor32* s = FSrc.ScanLine(y);
    slot.Y = y;
    if (FK.OpaqueRow(s + FArea.Left, FArea.Width())) {
      slot.Row = s;  // opaque pixels are their own premultiplied form
    } else {
      FK.PremultiplyRow(s + FArea.Left, slot.Pixels.data() + FArea.Left, FArea.Width());
      slot.Row = slot.Pixels.data();
    }
    return slot.Row;
  }

 private:
  struct TSlot {
    int Y = -1;
    const TColor32* Row = nullptr;
    std::vector<TColor32> Pixels;
  };
  const TBitmap32& FSrc;
  const TRect& FArea;
  const TLinearKernels& FK;
  TSlot FSlots[2];
  int FNext = 0;
};

class TLinearStretch {
 public:
  TLinearStretch(const TStretchJob& job, TEdgeMode mode)
      : FJob(job), FMode(mode), FK(ChooseKernels()), FRows(*job.Src, job.Area, FK) {
    BuildColumns();
    FZeros.assign(static_cast<size_t>(job.Src->Width()), 0);
  }

  void Run(TRowWriter& out) {
    const TRect& vis = FJob.Visible;
    const int n = vis.Width();
    const TColumns cols{FIndex.data(), FPair.data(), FPair4.data()};
    for (int y = vis.Top; y < vis.Bottom; ++y) {
      const TTap ty = AxisTap(y - FJob.DstRect.Top, FJob.SrcRect.Top, FJob.SrcRect.Height(), FJob.DstRect.Height());
      const TColor32* s0 = SourceRow(ty.Index);
      const TColor32* s1 = SourceRow(ty.Index + 1);
      TColor32* o = out.Begin(vis.Left, y, n);
      EdgeSpan(s0, s1, ty.Weight, 0, FFastFirst, o);
      FK.MixSpan({Premultiplied(ty.Index), Premultiplied(ty.Index + 1), ty.Weight}, cols, FFastFirst, FFastEnd, o);
      if (ty.Weight == 0) OnCentres(s0, o);
      EdgeSpan(s0, s1, ty.Weight, FFastEnd, n, o);
      out.End();
    }
  }

 private:
  void BuildColumns() {
    const TRect& vis = FJob.Visible;
    for (int x = vis.Left; x < vis.Right; ++x) {
      const TTap t = AxisTap(x - FJob.DstRect.Left, FJob.SrcRect.Left, FJob.SrcRect.Width(), FJob.DstRect.Width());
      FCols.push_back(t);
      FIndex.push_back(t.Index);
      FPair.push_back(t.Weight << 16 | (kWeightOne - t.Weight));
      FPair4.insert(FPair4.end(), 4, FPair.back());
    }
    // The taps grow with x, so the columns with both pixels inside form one run.
    auto inside = [&](const TTap& t) { return t.Index >= FJob.Area.Left && t.Index + 1 < FJob.Area.Right; };
    const auto first = std::find_if(FCols.begin(), FCols.end(), inside);
    FFastFirst = static_cast<int>(first - FCols.begin());
    FFastEnd = static_cast<int>(std::find_if_not(first, FCols.end(), inside) - FCols.begin());
  }

  int RowInArea(int y) const { return std::clamp(y, FJob.Area.Top, FJob.Area.Bottom - 1); }
  bool Outside(int y) const { return y < FJob.Area.Top || y >= FJob.Area.Bottom; }

  const TColor32* SourceRow(int y) const {
    if (Outside(y) && FMode == emTransparent) return FZeros.data();
    return FJob.Src->ScanLine(RowInArea(y));
  }

  const TColor32* Premultiplied(int y) {
    if (Outside(y) && FMode == emTransparent) return FZeros.data();
    return FRows.Row(RowInArea(y));
  }

  TColor32 Column(const TColor32* row, int x) const {
    const TRect& a = FJob.Area;
    if (x >= a.Left && x < a.Right) return row[x];
    return FMode == emTransparent ? 0 : row[std::clamp(x, a.Left, a.Right - 1)];
  }

  void EdgeSpan(const TColor32* s0, const TColor32* s1, uint32_t wy, int first, int end, TColor32* o) const {
    for (int i = first; i < end; ++i) {
      const TTap& t = FCols[static_cast<size_t>(i)];
      o[i] = Bilinear(Column(s0, t.Index), Column(s0, t.Index + 1), Column(s1, t.Index), Column(s1, t.Index + 1),
                      t.Weight, wy);
    }
  }

  // Bilinear's pixel-centre rule, which the kernels leave out of their loops.
  void OnCentres(const TColor32* s0, TColor32* o) const {
    for (int i = FFastFirst; i < FFastEnd; ++i)
      if (FCols[static_cast<size_t>(i)].Weight == 0) o[i] = s0[FCols[static_cast<size_t>(i)].Index];
  }

  const TStretchJob& FJob;
  TEdgeMode FMode;
  const TLinearKernels& FK;
  TPremultipliedRows FRows;
  std::vector<TTap> FCols;
  std::vector<int> FIndex;
  std::vector<uint32_t> FPair;
  std::vector<uint32_t> FPair4;
  int FFastFirst = 0;
  int FFastEnd = 0;
  std::vector<TColor32> FZeros;
};

}  // namespace

void StretchLinear(const TStretchJob& job, TRowWriter& out, TEdgeMode mode) {
  TLinearStretch stretch(job, mode);
  stretch.Run(out);
}

}  // namespace kv::sampling
