// Double-buffered controls that paint a 32-bit bitmap: the paint box keeps an off-screen
// buffer the size of the control, repaints it only when it was invalidated and copies it to
// the window on every WM_PAINT; the image control shows a bitmap with layers over it.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Geometry2D.h"
#include "platform/vcl/Controls.h"

namespace kv {

class TCustomPaintBox32 : public TCustomControl {
  KV_CLASS(TCustomPaintBox32, TCustomControl)
 public:
  explicit TCustomPaintBox32(TComponent* owner);
  ~TCustomPaintBox32() override;

  TBitmap32& Buffer() { return *FBuffer; }
  // False makes the next paint run DoPaintBuffer before the copy to the window.
  bool BufferValid() const { return FBufferValid; }
  void SetBufferValid(bool value) { FBufferValid = value; }
  // Extra pixels the buffer has right and below, so small growths need no new buffer.
  int BufferOversize() const { return FBufferOversize; }
  void SetBufferOversize(int value);
  TRect GetViewportRect() const { return Rect(0, 0, Width(), Height()); }
  // Invalidates the buffer and the window together.
  void ForceFullInvalidate();
  void Invalidate() override;
  void Resize() override;
  void Dispatch(TMessage& m) override;

 protected:
  // Paints the buffer; the base marks it valid, so an override calls it first and may clear
  // the flag again afterwards.
  virtual void DoPaintBuffer();
  virtual void DoBufferResized(int oldWidth, int oldHeight);
  void ResizeBuffer();
  void Paint() override;

 private:
  std::unique_ptr<TBitmap32> FBuffer;
  int FBufferOversize = 0;
  bool FBufferValid = false;
};

class TPaintBox32 : public TCustomPaintBox32 {
  KV_CLASS(TPaintBox32, TCustomPaintBox32)
 public:
  explicit TPaintBox32(TComponent* owner) : TCustomPaintBox32(owner) {}
  static void Publish(TPublisher& p);
  TNotifyEvent OnPaintBuffer;

 protected:
  void DoPaintBuffer() override;
};

class TCustomImage32;
class TLayerCollection;

// A layer of an image control, painted over the bitmap in collection order.
class TCustomLayer {
 public:
  explicit TCustomLayer(TLayerCollection* owner) : FLayerCollection(owner) {}
  virtual ~TCustomLayer() = default;
  TCustomLayer(const TCustomLayer&) = delete;
  TCustomLayer& operator=(const TCustomLayer&) = delete;

  TLayerCollection* LayerCollection() const { return FLayerCollection; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  int Index() const;
  void Changed();
  virtual void Paint(TBitmap32& buffer);

  // (sender, buffer) after the layer's own painting.
  TEvent<TObject*, TBitmap32&> OnPaint;

 private:
  TLayerCollection* FLayerCollection;
  bool FVisible = true;
};

// A layer with a place in bitmap coordinates; Scaled layers follow the image's scale and
// offset, others are placed in control coordinates.
class TPositionedLayer : public TCustomLayer {
 public:
  using TCustomLayer::TCustomLayer;
  const TFloatRect& Location() const { return FLocation; }
  void SetLocation(const TFloatRect& value);
  bool Scaled() const { return FScaled; }
  void SetScaled(bool value);
  // Where the layer lies on the control.
  TFloatRect GetAdjustedLocation() const;

 private:
  TFloatRect FLocation;
  bool FScaled = false;
};

// A positioned layer that shows a bitmap stretched to its location.
class TBitmapLayer : public TPositionedLayer {
 public:
  explicit TBitmapLayer(TLayerCollection* owner);
  TBitmap32& Bitmap() { return FBitmap; }
  void Paint(TBitmap32& buffer) override;

 private:
  TBitmap32 FBitmap;
};

class TLayerCollection {
 public:
  explicit TLayerCollection(TCustomImage32* owner) : FOwner(owner) {}
  TLayerCollection(const TLayerCollection&) = delete;
  TLayerCollection& operator=(const TLayerCollection&) = delete;

  template <class T = TPositionedLayer>
  T* Add() {
    auto layer = std::make_unique<T>(this);
    T* raw = layer.get();
    FItems.push_back(std::move(layer));
    Changed();
    return raw;
  }
  int Count() const { return static_cast<int>(FItems.size()); }
  TCustomLayer* Items(int index) const;
  int IndexOf(const TCustomLayer* layer) const;
  void Delete(int index);
  void Clear();
  TCustomImage32* Owner() const { return FOwner; }
  void Changed();
  void Paint(TBitmap32& buffer);

 private:
  TCustomImage32* FOwner;
  std::vector<std::unique_ptr<TCustomLayer>> FItems;
};

enum TBitmapAlign { baTopLeft, baCenter, baTile, baCustom };
enum TScaleMode { smNormal, smStretch, smScale, smResize };

class TCustomImage32 : public TCustomPaintBox32 {
  KV_CLASS(TCustomImage32, TCustomPaintBox32)
 public:
  explicit TCustomImage32(TComponent* owner);
  ~TCustomImage32() override;

  // Changes of the bitmap repaint the control.
  TBitmap32& Bitmap() { return FBitmap; }
  TLayerCollection& Layers() { return FLayers; }
  TBitmapAlign BitmapAlign() const { return FBitmapAlign; }
  void SetBitmapAlign(TBitmapAlign value);
  TScaleMode ScaleMode() const { return FScaleMode; }
  void SetScaleMode(TScaleMode value);
  double Scale() const { return FScale; }
  void SetScale(double value);
  // The bitmap's offset for baCustom.
  double OffsetHorz() const { return FOffsetHorz; }
  double OffsetVert() const { return FOffsetVert; }
  void SetOffset(double horz, double vert);

  // Where the bitmap is drawn on the control (tiled bitmaps: the first tile).
  TRect GetBitmapRect() const;
  TPoint ControlToBitmap(TPoint p) const;
  TPoint BitmapToControl(TPoint p) const;
  // Scale of bitmap pixels to control pixels on each axis.
  TFloatPoint GetScale() const;

 protected:
  void DoPaintBuffer() override;
  virtual void BitmapChanged();

 private:
  TBitmap32 FBitmap;
  TLayerCollection FLayers;
  TBitmapAlign FBitmapAlign = baTopLeft;
  TScaleMode FScaleMode = smNormal;
  double FScale = 1.0;
  double FOffsetHorz = 0;
  double FOffsetVert = 0;
};

class TImage32 : public TCustomImage32 {
  KV_CLASS(TImage32, TCustomImage32)
 public:
  explicit TImage32(TComponent* owner) : TCustomImage32(owner) {}
  static void Publish(TPublisher&) {}
};

}  // namespace kv
