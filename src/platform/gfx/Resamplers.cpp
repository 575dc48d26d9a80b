/*
 * Implements the four concrete resamplers and the row writer that stretching and transforming
 * write through. Stretch walks job.Visible row by row: it gets a buffer from TRowWriter::Begin,
 * fills it, and calls End, so blending with the source's draw mode stays out of the resamplers.
 * SampleSpan fills one span along a line of source coordinates for a transformation. The nearest
 * resampler does its own index mapping, and the others hand stretching to the engines in the
 * sampling namespace. Registration runs during static initialization, so a resampler can be chosen
 * by class name.
 */
#include "platform/gfx/Resamplers.h"

#include <cmath>
#include <cstring>

#include "platform/gfx/Sampling.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCustomResampler)
KV_IMPLEMENT_CLASS(TNearestResampler)
KV_IMPLEMENT_CLASS(TLinearResampler)
KV_IMPLEMENT_CLASS(TDraftResampler)
KV_IMPLEMENT_CLASS(TKernelResampler)

void RegisterResamplers() {
  RegisterClass<TNearestResampler>();
  RegisterClass<TLinearResampler>();
  RegisterClass<TDraftResampler>();
  RegisterClass<TKernelResampler>();
}

namespace {
// The comma expression calls RegisterResamplers during static initialization; the bool only gives
// that call a place to run.
const bool kRegistered = (RegisterResamplers(), true);
}  // namespace

// --- TRowWriter

TRowWriter::TRowWriter(TBitmap32& dst, const TBitmap32& src)
    : FDst(dst), FSrc(src), FOpaque(src.DrawMode() == dmOpaque) {}

// For dmOpaque the caller writes straight into the destination scan line at x. Otherwise it gets a
// scratch row that only ever grows and is reused. FTarget and FCount hold one row, so End must
// come before the next Begin.
TColor32* TRowWriter::Begin(int x, int y, int count) {
  FTarget = FDst.ScanLine(y) + x;
  FCount = count;
  if (FOpaque) return FTarget;
  if (FScratch.size() < static_cast<size_t>(count)) FScratch.resize(static_cast<size_t>(count));
  return FScratch.data();
}

void TRowWriter::End() {
  // Opaque rows are already in place; other rows are combined with the source's combine mode and
  // master alpha.
  if (!FOpaque) CombineRow(FScratch.data(), FTarget, FCount, FSrc.CombineMode(), FSrc.MasterAlpha());
}

// --- resamplers

void TCustomResampler::Assign(const TPersistent* source) {
  const auto* r = As<TCustomResampler>(source);
  // A source that is not a resampler goes to the base Assign; from a resampler only the edge mode
  // is copied.
  if (!r) return inherited::Assign(source);
  FEdgeMode = r->FEdgeMode;
}

// --- nearest

namespace {

// Source index under the centre of destination index k: s0 + floor((k + 0.5) * sw / dw).
int NearestIndex(int64_t k, int64_t s0, int64_t sw, int64_t dw) {
  // Doubling keeps the half-pixel offset in integers, and 64-bit operands keep the products from
  // overflowing. Enlarging 3 to 6 gives (2k + 1) * 3 / 12 for k = 0..5, which is 0, 0, 1, 1, 2, 2.
  return static_cast<int>(s0 + (2 * k + 1) * sw / (2 * dw));
}

void GatherRow(const TColor32* s, const int* map, int count, TColor32* o) {
  for (int i = 0; i < count; ++i) o[i] = s[map[i]];
}

}  // namespace

// Rows that map to the same source row (enlarging) are copied from the previous output row
// instead of being gathered again.
void TNearestResampler::Stretch(const TStretchJob& job, TRowWriter& out) const {
  const TRect& vis = job.Visible;
  const int n = vis.Width();
  // The column mapping is the same on every row, so it is computed once.
  std::vector<int> map(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    map[static_cast<size_t>(i)] = NearestIndex(vis.Left + i - job.DstRect.Left, job.SrcRect.Left,
                                               job.SrcRect.Width(), job.DstRect.Width());
  const TColor32* previous = nullptr;
  int previousRow = -1;
  for (int y = vis.Top; y < vis.Bottom; ++y) {
    const int sy = NearestIndex(y - job.DstRect.Top, job.SrcRect.Top, job.SrcRect.Height(), job.DstRect.Height());
    TColor32* o = out.Begin(vis.Left, y, n);
    // A repeated source row is copied from the previous output row. When o equals previous (the
    // reused scratch row), the pixels are still there, so the copy is skipped.
    if (sy != previousRow) GatherRow(job.Src->ScanLine(sy), map.data(), n, o);
    else if (o != previous) std::memcpy(o, previous, static_cast<size_t>(n) * sizeof(TColor32));
    out.End();
    previous = o, previousRow = sy;
  }
}

void TNearestResampler::SampleSpan(const TBitmap32& src, const TRect& area, double u, double v, double du,
                                   double dv, int count, TColor32* out) const {
  // floor, not truncation, so a coordinate such as -0.3 takes pixel -1, which Fetch resolves with
  // the edge mode.
  for (int i = 0; i < count; ++i, u += du, v += dv)
    out[i] = sampling::Fetch(src, area, EdgeMode(), static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
}

// --- linear

void TLinearResampler::Stretch(const TStretchJob& job, TRowWriter& out) const {
  // All the work, including the edge mode, is in the shared bilinear engine.
  sampling::StretchLinear(job, out, EdgeMode());
}

void TLinearResampler::SampleSpan(const TBitmap32& src, const TRect& area, double u, double v, double du,
                                  double dv, int count, TColor32* out) const {
  for (int i = 0; i < count; ++i, u += du, v += dv) out[i] = sampling::SampleLinear(src, area, EdgeMode(), u, v);
}

// --- draft

void TDraftResampler::Stretch(const TStretchJob& job, TRowWriter& out) const {
  // Only growth on both axes counts as enlarging. A mixed stretch takes the filtered path: box on
  // the shrinking axis and triangle on the growing one.
  const bool enlarging = job.DstRect.Width() >= job.SrcRect.Width() && job.DstRect.Height() >= job.SrcRect.Height();
  if (enlarging) return sampling::StretchLinear(job, out, EdgeMode());
  sampling::StretchFiltered(job, out, EdgeMode(), sampling::TFilter::Box, sampling::TFilter::Triangle);
}

// A transformation has no single scale; draft sampling is linear there.
void TDraftResampler::SampleSpan(const TBitmap32& src, const TRect& area, double u, double v, double du,
                                 double dv, int count, TColor32* out) const {
  for (int i = 0; i < count; ++i, u += du, v += dv) out[i] = sampling::SampleLinear(src, area, EdgeMode(), u, v);
}

// --- kernel

void TKernelResampler::Stretch(const TStretchJob& job, TRowWriter& out) const {
  // The cubic filter is used on both axes; only its width depends on whether an axis shrinks.
  sampling::StretchFiltered(job, out, EdgeMode(), sampling::TFilter::Cubic, sampling::TFilter::Cubic);
}

}  // namespace kv
