// Resamplers: how a bitmap is sampled when it is stretched (TBitmap32::Draw with rectangles
// of different sizes) or transformed (Transform.h). Each bitmap owns one; it is chosen by
// class name (TBitmap32::ResamplerClassName), so every concrete resampler is registered with
// RegisterClass.
//
// Coordinates: source pixel (i, j) covers [i, i + 1) x [j, j + 1) and its centre is
// (i + 0.5, j + 0.5). A destination pixel takes the sample at the point its centre maps to,
// and is drawn only when that point lies inside the source area (the source rectangle cut
// to the bitmap).
//
// Edge mode: what a filter sees past the source area. emTransparent (the default) reads
// $00000000 there, so stretched and rotated pictures get soft transparent edges;
// emClamp repeats the outermost pixels.
//
// Filters average in premultiplied space (colours weighted by alpha), so transparent
// neighbours, whatever their colour bits, never darken or tint an edge.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/Persistent.h"

namespace kv {

class TBitmap32;

enum TEdgeMode { emTransparent, emClamp };

// Takes the rows a resampler produces and puts them into the destination with the source's
// draw mode, so that resamplers never deal with blending: Begin returns where the row's
// pixels go (the destination itself for dmOpaque, a scratch row otherwise) and End blends
// the scratch row in.
class TRowWriter {
 public:
  TRowWriter(TBitmap32& dst, const TBitmap32& src);
  TColor32* Begin(int x, int y, int count);
  void End();

 private:
  TBitmap32& FDst;
  const TBitmap32& FSrc;
  bool FOpaque;
  std::vector<TColor32> FScratch;
  TColor32* FTarget = nullptr;
  int FCount = 0;
};

// One stretch: DstRect shows SrcRect (both as given, not clipped; neither empty). Only the
// destination pixels of Visible are produced; Area is SrcRect cut to the source bitmap.
struct TStretchJob {
  const TBitmap32* Src;
  TRect SrcRect;
  TRect DstRect;
  TRect Area;
  TRect Visible;
};

class TCustomResampler : public TPersistent {
  KV_CLASS(TCustomResampler, TPersistent)
 public:
  TCustomResampler() = default;

  TEdgeMode EdgeMode() const { return FEdgeMode; }
  void SetEdgeMode(TEdgeMode mode) { FEdgeMode = mode; }
  void Assign(const TPersistent* source) override;

  // Produces job.Visible row by row into `out`.
  virtual void Stretch(const TStretchJob& job, TRowWriter& out) const = 0;
  // Samples `count` points of `src`, the first at (u, v) in source coordinates, each next one
  // (du, dv) further; area is the source area.
  virtual void SampleSpan(const TBitmap32& src, const TRect& area, double u, double v, double du,
                          double dv, int count, TColor32* out) const = 0;

 private:
  TEdgeMode FEdgeMode = emTransparent;
};

// The source pixel under the sample point: exact copies and exact pixel duplication.
class TNearestResampler : public TCustomResampler {
  KV_CLASS(TNearestResampler, TCustomResampler)
 public:
  void Stretch(const TStretchJob& job, TRowWriter& out) const override;
  void SampleSpan(const TBitmap32& src, const TRect& area, double u, double v, double du, double dv,
                  int count, TColor32* out) const override;
};

// Bilinear between the four pixel centres around the sample point.
class TLinearResampler : public TCustomResampler {
  KV_CLASS(TLinearResampler, TCustomResampler)
 public:
  void Stretch(const TStretchJob& job, TRowWriter& out) const override;
  void SampleSpan(const TBitmap32& src, const TRect& area, double u, double v, double du, double dv,
                  int count, TColor32* out) const override;
};

// Fast reduction: when shrinking, each destination pixel is the average of the source
// pixels its footprint covers (a box filter); when enlarging, along that axis, it is linear.
class TDraftResampler : public TCustomResampler {
  KV_CLASS(TDraftResampler, TCustomResampler)
 public:
  void Stretch(const TStretchJob& job, TRowWriter& out) const override;
  void SampleSpan(const TBitmap32& src, const TRect& area, double u, double v, double du, double dv,
                  int count, TColor32* out) const override;
};

// Cubic convolution (a = -0.5: sharp, with a slight overshoot that is clamped), separable;
// when shrinking, the kernel is widened by the reduction factor so that every source pixel
// contributes (no aliasing).
class TKernelResampler : public TCustomResampler {
  KV_CLASS(TKernelResampler, TCustomResampler)
 public:
  void Stretch(const TStretchJob& job, TRowWriter& out) const override;
  void SampleSpan(const TBitmap32& src, const TRect& area, double u, double v, double du, double dv,
                  int count, TColor32* out) const override;
};

// Registers the resamplers above with the class registry (done at start-up; harmless again).
void RegisterResamplers();

}  // namespace kv
