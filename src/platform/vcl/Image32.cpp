// TCustomImage32 and its layers: the bitmap placed by alignment and scale, the layers over it.
#include <algorithm>
#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/PaintBox32.h"

namespace kv {

// An image control that paints its bitmap and then its layers into the paint box's buffer.
// GetScale gives a factor per axis from the scale mode. GetBitmapRect places the bitmap, scaled,
// according to the alignment. Scaled layers and ControlToBitmap and BitmapToControl all map
// through that rect. Each setting change, bitmap change and layer change ends in Invalidate on the
// image, and DoPaintBuffer then redraws everything from the control colour up.
KV_IMPLEMENT_CLASS(TCustomImage32)
KV_IMPLEMENT_CLASS(TImage32)

// --- layers

void TCustomLayer::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  Changed();
}

// Returns -1 if the layer is not in its collection.
int TCustomLayer::Index() const { return FLayerCollection->IndexOf(this); }

void TCustomLayer::Changed() { FLayerCollection->Changed(); }

void TCustomLayer::Paint(TBitmap32& buffer) {
  // OnPaint is called with a null sender.
  if (OnPaint) OnPaint(nullptr, buffer);
}

void TPositionedLayer::SetLocation(const TFloatRect& value) {
  if (FLocation == value) return;
  FLocation = value;
  Changed();
}

void TPositionedLayer::SetScaled(bool value) {
  if (FScaled == value) return;
  FScaled = value;
  Changed();
}

TFloatRect TPositionedLayer::GetAdjustedLocation() const {
  // An unscaled layer, or one whose collection has no image, keeps its location in control
  // coordinates. A scaled layer's location is in bitmap pixels. For example, with the bitmap
  // rect's left at 10 and a scale of 2, a left of 5 maps to 20.
  if (!FScaled || LayerCollection()->Owner() == nullptr) return FLocation;
  const TCustomImage32& image = *LayerCollection()->Owner();
  const TRect b = image.GetBitmapRect();
  const TFloatPoint s = image.GetScale();
  return {b.Left + FLocation.Left * s.X, b.Top + FLocation.Top * s.Y,
          b.Left + FLocation.Right * s.X, b.Top + FLocation.Bottom * s.Y};
}

TBitmapLayer::TBitmapLayer(TLayerCollection* owner) : TPositionedLayer(owner) {
  // Any change to the layer's own bitmap repaints the image through the collection.
  FBitmap.SetOnChange([this](TObject*) { Changed(); });
}

void TBitmapLayer::Paint(TBitmap32& buffer) {
  const TFloatRect r = GetAdjustedLocation();
  if (!r.IsEmpty() && !FBitmap.Empty()) {
    // The float rect is rounded to whole pixels. The layer bitmap is stretched from its full
    // bounds into that rect.
    const TRect dst = Rect(static_cast<int>(std::lround(r.Left)), static_cast<int>(std::lround(r.Top)),
                           static_cast<int>(std::lround(r.Right)), static_cast<int>(std::lround(r.Bottom)));
    buffer.Draw(dst, FBitmap.BoundsRect(), FBitmap);
  }
  TPositionedLayer::Paint(buffer);
}

TCustomLayer* TLayerCollection::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FItems[static_cast<size_t>(index)].get();
}

int TLayerCollection::IndexOf(const TCustomLayer* layer) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == layer) return static_cast<int>(i);
  return -1;
}

void TLayerCollection::Delete(int index) {
  // Called only for its range check: an index out of bounds throws EListError before anything is
  // erased.
  Items(index);
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TLayerCollection::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TLayerCollection::Changed() {
  // A collection with no owner image records no change.
  if (FOwner != nullptr) FOwner->Invalidate();
}

void TLayerCollection::Paint(TBitmap32& buffer) {
  for (const auto& layer : FItems)
    if (layer->Visible()) layer->Paint(buffer);
}

// --- the image

TCustomImage32::TCustomImage32(TComponent* owner) : TCustomPaintBox32(owner), FLayers(this) {
  FBitmap.SetOnChange([this](TObject*) { BitmapChanged(); });
}

// Clears the handler so that no change from the bitmap reaches BitmapChanged once destruction has
// begun.
TCustomImage32::~TCustomImage32() { FBitmap.SetOnChange(nullptr); }

void TCustomImage32::BitmapChanged() { Invalidate(); }

void TCustomImage32::SetBitmapAlign(TBitmapAlign value) {
  if (FBitmapAlign == value) return;
  FBitmapAlign = value;
  Invalidate();
}

void TCustomImage32::SetScaleMode(TScaleMode value) {
  if (FScaleMode == value) return;
  FScaleMode = value;
  Invalidate();
}

void TCustomImage32::SetScale(double value) {
  // A scale of zero or less, or not a number, would make an empty or inverted picture.
  if (!(value > 0.001)) value = 0.001;
  if (FScale == value) return;
  FScale = value;
  Invalidate();
}

void TCustomImage32::SetOffset(double horz, double vert) {
  if (FOffsetHorz == horz && FOffsetVert == vert) return;
  FOffsetHorz = horz;
  FOffsetVert = vert;
  Invalidate();
}

TFloatPoint TCustomImage32::GetScale() const {
  const int bw = FBitmap.Width(), bh = FBitmap.Height();
  switch (FScaleMode) {
    case smStretch:
      // An empty bitmap would cause a division by zero, so it gets a scale of 1.
      if (bw == 0 || bh == 0) return {1, 1};
      // Each axis is stretched on its own. For example, a 200x100 control and a 50x50 bitmap give
      // 4 and 2.
      return {double(Width()) / bw, double(Height()) / bh};
    case smScale: return {FScale, FScale};
    default: return {1, 1};
  }
}

TRect TCustomImage32::GetBitmapRect() const {
  const TFloatPoint s = GetScale();
  const int w = static_cast<int>(std::lround(FBitmap.Width() * s.X));
  const int h = static_cast<int>(std::lround(FBitmap.Height() * s.Y));
  int x = 0, y = 0;
  switch (FBitmapAlign) {
    // Centred placement can be negative when the scaled bitmap is larger than the control. For
    // example, a width of 200 and w of 250 give x of -25.
    case baCenter: x = (Width() - w) / 2; y = (Height() - h) / 2; break;
    case baCustom:
      x = static_cast<int>(std::lround(FOffsetHorz));
      y = static_cast<int>(std::lround(FOffsetVert));
      break;
    // Any other alignment, baTile included, starts the bitmap at 0,0.
    default: break;
  }
  return Rect(x, y, x + w, y + h);
}

TPoint TCustomImage32::ControlToBitmap(TPoint p) const {
  const TRect b = GetBitmapRect();
  const TFloatPoint s = GetScale();
  // floor keeps points to the left of or above the bitmap negative. With b.Left 10 and a scale of
  // 2, p.X 13 gives 1 and p.X 9 gives -1. Truncation would give 0 for the second.
  return {static_cast<int>(std::floor((p.X - b.Left) / s.X)), static_cast<int>(std::floor((p.Y - b.Top) / s.Y))};
}

TPoint TCustomImage32::BitmapToControl(TPoint p) const {
  const TRect b = GetBitmapRect();
  const TFloatPoint s = GetScale();
  // This is the inverse of ControlToBitmap up to rounding: bitmap pixel 1 at a scale of 2 and left
  // of 10 maps to 12.
  return {b.Left + static_cast<int>(std::lround(p.X * s.X)), b.Top + static_cast<int>(std::lround(p.Y * s.Y))};
}

// The control's colour, the bitmap in its place (blended by its own draw mode), the layers.
void TCustomImage32::DoPaintBuffer() {
  TBitmap32& buffer = Buffer();
  buffer.BeginUpdate();
  buffer.Clear(Color32(Color()));
  if (!FBitmap.Empty()) {
    const TRect b = GetBitmapRect();
    // A zero-sized tile would never advance the loops, so tiling needs a positive width and
    // height.
    if (FBitmapAlign == baTile && b.Width() > 0 && b.Height() > 0) {
      // Tiles repeat right and down from the bitmap rect's origin until they pass the control's
      // size, so the last row and column may be clipped.
      for (int y = b.Top; y < Height(); y += b.Height())
        for (int x = b.Left; x < Width(); x += b.Width())
          buffer.Draw(Rect(x, y, x + b.Width(), y + b.Height()), FBitmap.BoundsRect(), FBitmap);
    } else {
      buffer.Draw(b, FBitmap.BoundsRect(), FBitmap);
    }
  }
  // Layers paint after the bitmap, in collection order, so later layers cover earlier ones.
  FLayers.Paint(buffer);
  buffer.EndUpdate();
  // The base class is called only after the buffer holds the finished picture.
  TCustomPaintBox32::DoPaintBuffer();
}

}  // namespace kv
