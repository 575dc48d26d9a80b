/*
 * Holds the bitmap's pixel store and properties and routes every change through one notification
 * path. SetSize and Resize clamp and check a size, reuse or release the vector, reset the clip
 * rectangle to the new bounds and call Changed. Property setters ignore unchanged values and
 * otherwise call Changed. Changed only records the change while an update is open and fires
 * OnChange otherwise. CopyPropertiesTo and Assign wrap their steps in BeginUpdate/EndUpdate, so
 * the target fires OnChange once at the end.
 */
#include "platform/gfx/Bitmap32.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/GfxConsts.h"
#include "platform/gfx/Resamplers.h"
#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TBitmap32)

namespace {

// Beyond this many pixels (1 GiB) a size is refused rather than attempted.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

const TEnumNames kDrawModeNames = {"dmOpaque", "dmBlend"};
const TEnumNames kCombineModeNames = {"cmBlend", "cmMerge"};

// Streams find bitmaps by class name.
const bool kRegistered = (RegisterClass<TBitmap32>(), true);

}  // namespace

// The resampler is created here, so FResampler is never null and Resampler() dereferences it
// unchecked.
TBitmap32::TBitmap32() : FResampler(new TNearestResampler) {}

TBitmap32::TBitmap32(int width, int height) : TBitmap32() { SetSize(width, height); }

// Delegating first gives *this a resampler, which CopyPropertiesTo then replaces with a copy of
// other's. Swapping FBits hands *this's empty vector to other.
TBitmap32::TBitmap32(TBitmap32&& other) : TBitmap32() {
  other.CopyPropertiesTo(*this);
  FWidth = other.FWidth;
  FHeight = other.FHeight;
  FBits.swap(other.FBits);
  FClipRect = other.FClipRect;
  other.FWidth = other.FHeight = 0;
  other.FClipRect = TRect{};
}

TBitmap32::~TBitmap32() = default;

namespace {

// Sizes the pixel store to `count` without keeping what it held: the memory is reused while
// it is large enough (resizing a window every step would otherwise fault fresh pages in each
// time) and let go when it is more than twice what is needed.
void ReserveFor(std::vector<TColor32>& bits, size_t count) {
  // Integer halving: with capacity 1000, a count of 400 releases the memory (500 > 400), while a
  // count of 600 keeps it for the assign that follows.
  if (bits.capacity() / 2 > count) std::vector<TColor32>().swap(bits);
}

}  // namespace

void TBitmap32::CheckSize(int width, int height) {
  // The product is taken in 64 bits because 65536 x 65536 would overflow int. Only the upper bound
  // is checked, since callers turn non-positive sides into 0 x 0 first.
  if (int64_t{width} * height > kMaxPixels) throw EOutOfMemory(Format(consts::SBitmapTooLarge, {width, height}));
}

void TBitmap32::SetSize(int width, int height) {
  // Both sides become 0, so Empty(), which tests only the width, agrees with a pixel count of 0.
  if (width <= 0 || height <= 0) width = height = 0;
  // An unchanged size keeps the pixels and fires no Changed.
  if (width == FWidth && height == FHeight) return;
  CheckSize(width, height);
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  ReserveFor(FBits, count);
  FBits.assign(count, 0);
  FWidth = width, FHeight = height;
  ResetClipRect();
  Changed();
}

void TBitmap32::Resize(int width, int height) {
  if (width <= 0 || height <= 0) width = height = 0;
  if (width == FWidth && height == FHeight) return;
  CheckSize(width, height);
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Rebuilds in a fresh bitmap when the result is empty, when nothing is held, or when the
  // capacity is over twice the need. The overlap is copied with the old width, because ScanLine
  // still uses FWidth.
  if (count == 0 || FBits.empty() || FBits.capacity() / 2 > count) {
    TBitmap32 fresh(width, height);
    const int cw = std::min(width, FWidth), ch = std::min(height, FHeight);
    for (int y = 0; y < ch; ++y)
      std::copy_n(ScanLine(y), cw, fresh.ScanLine(y));
    FBits.swap(fresh.FBits);
  } else {
    // Rows move in place: forwards when they get shorter, backwards when they get longer.
    const size_t oldW = static_cast<size_t>(FWidth), newW = static_cast<size_t>(width);
    const size_t keep = std::min(oldW, newW) * sizeof(TColor32);
    const size_t rows = static_cast<size_t>(std::min(height, FHeight));
    // Rows move in ascending order, so each target lies below its source. With oldW 4 and newW 3,
    // row 1 moves from 4 to 3 and row 2 from 8 to 6. Row 0 is already in place.
    if (newW < oldW)
      for (size_t y = 1; y < rows; ++y) std::memmove(FBits.data() + y * newW, FBits.data() + y * oldW, keep);
    // The vector grows before widening so that the rows moved upward have room.
    if (count > FBits.size()) FBits.resize(count);
    if (newW > oldW)
      for (size_t y = rows; y-- > 0;) {
        TColor32* row = FBits.data() + y * newW;
        std::memmove(row, FBits.data() + y * oldW, keep);
        std::fill(row + oldW, row + newW, 0);
      }
    FBits.resize(count);
    // Clears every pixel after the kept rows, including the rows gained and any stale data left
    // behind.
    std::fill(FBits.begin() + static_cast<ptrdiff_t>(rows * newW), FBits.end(), 0);
  }
  FWidth = width, FHeight = height;
  ResetClipRect();
  Changed();
}

void FillPixels(TColor32* dst, size_t count, TColor32 color) {
  const size_t head = std::min<size_t>(count, 16);
  std::fill_n(dst, head, color);
  for (size_t done = head; done < count;) {
    // Each copy doubles the filled run from the start, so source and target never overlap. For 100
    // pixels: 16, then 32, 64 and 100.
    const size_t k = std::min(done, count - done);
    std::memcpy(dst + done, dst, k * sizeof(TColor32));
    done += k;
  }
}

void TBitmap32::Clear(TColor32 color) {
  // Ignores ClipRect and fires Changed even when the bitmap is empty.
  FillPixels(FBits.data(), FBits.size(), color);
  Changed();
}

TColor32 TBitmap32::PixelS(int x, int y) const {
  // Tests the bounds, not ClipRect.
  return PtInRect(BoundsRect(), Point(x, y)) ? Pixel(x, y) : FOuterColor;
}

void TBitmap32::SetPixelS(int x, int y, TColor32 c) {
  if (PtInRect(FClipRect, Point(x, y))) SetPixel(x, y, c);
}

void TBitmap32::SetPixelT(int x, int y, TColor32 c) {
  // Unchecked, and fires no Changed, as with SetPixel.
  TColor32& p = ScanLine(y)[x];
  p = CombinePixel(c, p, FCombineMode);
}

void TBitmap32::SetPixelTS(int x, int y, TColor32 c) {
  if (PtInRect(FClipRect, Point(x, y))) SetPixelT(x, y, c);
}

// The clip rectangle never reaches past the bitmap.
void TBitmap32::SetClipRect(const TRect& r) { IntersectRect(FClipRect, r, BoundsRect()); }

// --- properties

void TBitmap32::SetDrawMode(TDrawMode mode) {
  if (mode == FDrawMode) return;
  FDrawMode = mode;
  Changed();
}

void TBitmap32::SetCombineMode(TCombineMode mode) {
  if (mode == FCombineMode) return;
  FCombineMode = mode;
  Changed();
}

void TBitmap32::SetMasterAlpha(uint8_t alpha) {
  if (alpha == FMasterAlpha) return;
  FMasterAlpha = alpha;
  Changed();
}

void TBitmap32::SetOuterColor(TColor32 c) {
  if (c == FOuterColor) return;
  FOuterColor = c;
  Changed();
}

void TBitmap32::SetResampler(TCustomResampler* resampler) {
  // Fires Changed even when the new resampler matches the old one.
  FResampler.reset(resampler ? resampler : new TNearestResampler);
  Changed();
}

String TBitmap32::ResamplerClassName() const { return FResampler->ClassName(); }

void TBitmap32::SetResamplerClassName(const String& name) {
  if (name == ResamplerClassName()) return;
  const std::string key = StringToUtf8(name);
  const TClassInfo* cls = GetClass(key);
  // Throws before anything is replaced, so a failed name leaves the current resampler in place.
  // The InheritsFrom test is what makes the cast below valid.
  if (!cls || !cls->InheritsFrom(TCustomResampler::StaticClassInfo()) || !cls->CanCreate())
    throw EClassNotFound(Format(consts::SClassNotFound, {key}));
  SetResampler(static_cast<TCustomResampler*>(cls->Create(nullptr)));
}

// --- copying

void TBitmap32::CopyPropertiesTo(TBitmap32& dst) const {
  // SetResampler always calls Changed, so the outermost EndUpdate fires dst's OnChange exactly
  // once.
  dst.BeginUpdate();
  dst.SetDrawMode(FDrawMode);
  dst.SetCombineMode(FCombineMode);
  dst.SetMasterAlpha(FMasterAlpha);
  dst.SetOuterColor(FOuterColor);
  // A new instance of the same class, which then takes the source's settings through Assign.
  TOwned<TCustomResampler> copy(static_cast<TCustomResampler*>(FResampler->ClassInfo().Create(nullptr)));
  if (!copy) copy.reset(new TNearestResampler);  // a resampler class without a factory
  copy->Assign(FResampler.get());
  dst.SetResampler(copy.release());
  dst.EndUpdate();
}

void TBitmap32::Assign(const TPersistent* source) {
  // Other types go to the base class. A null source falls through to the empty branch.
  if (source && !source->Is<TBitmap32>()) return inherited::Assign(source);
  const auto* src = static_cast<const TBitmap32*>(source);
  if (src == this) return;
  BeginUpdate();
  if (!src) {
    SetSize(0, 0);
  } else {
    // Copied straight, without SetSize first: a new size would allocate and clear pixels
    // that the copy overwrites at once.
    FBits = src->FBits;
    FWidth = src->FWidth, FHeight = src->FHeight;
    ResetClipRect();
    src->CopyPropertiesTo(*this);
    // Fires even when the contents were identical, and is deferred to the EndUpdate below.
    Changed();
  }
  EndUpdate();
}

// --- change notification

void TBitmap32::EndUpdate() {
  // An unmatched EndUpdate is ignored, so the count never goes negative.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangedInUpdate) Changed();
}

void TBitmap32::Changed() {
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  // The flag is cleared before the handler runs.
  FChangedInUpdate = false;
  FOnChange(this);
}

// --- persistence

void TBitmap32::Publish(TPublisher& p) {
  p.Enum("DrawMode", &TBitmap32::DrawMode, &TBitmap32::SetDrawMode, kDrawModeNames).Default(dmOpaque);
  p.Enum("CombineMode", &TBitmap32::CombineMode, &TBitmap32::SetCombineMode, kCombineModeNames).Default(cmBlend);
  p.Integer("MasterAlpha", &TBitmap32::MasterAlpha, &TBitmap32::SetMasterAlpha).Default(255);
  p.Integer("OuterColor", &TBitmap32::OuterColor, &TBitmap32::SetOuterColor).Default(0);
  p.Str("ResamplerClassName", &TBitmap32::ResamplerClassName, &TBitmap32::SetResamplerClassName);
}

void TBitmap32::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, !Empty());
}

}  // namespace kv
