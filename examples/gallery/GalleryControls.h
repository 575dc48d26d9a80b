// The gallery's own small controls, drawn with the canvas: a card with a title and painted
// content, a push button and a one-line text box. They stand in until the library's skinned
// controls replace them one by one.
#pragma once

#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace kv::gallery {

// The palette every gallery control draws with.
inline constexpr TColor kBackground = RGBColor(0xEC, 0xEF, 0xF4);
inline constexpr TColor kCard = RGBColor(0xFF, 0xFF, 0xFF);
inline constexpr TColor kBorder = RGBColor(0xD2, 0xD8, 0xE0);
inline constexpr TColor kInk = RGBColor(0x2E, 0x3A, 0x4A);
inline constexpr TColor kMuted = RGBColor(0x70, 0x7B, 0x8C);
inline constexpr TColor kAccent = RGBColor(0x4F, 0x70, 0xD8);
inline constexpr TColor kAccentDark = RGBColor(0x3A, 0x55, 0xB0);
inline constexpr TColor kBanner = RGBColor(0x2B, 0x39, 0x53);

// A white card with a title; what it shows is painted by OnPaintContent in the area under the
// title.
class TGalleryCard : public TCustomControl {
  KV_CLASS(TGalleryCard, TCustomControl)
 public:
  explicit TGalleryCard(TComponent* owner);
  static void Publish(TPublisher&) {}
  std::function<void(TCanvas&, const TRect&)> OnPaintContent;
  TRect ContentRect() const;

 protected:
  void Paint() override;
};

class TGalleryButton : public TCustomControl {
  KV_CLASS(TGalleryButton, TCustomControl)
 public:
  explicit TGalleryButton(TComponent* owner);
  static void Publish(TPublisher&) {}
  void Dispatch(TMessage& m) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButtonKind button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButtonKind button, TShiftState shift, int x, int y) override;

 private:
  bool FHot = false;
  bool FDown = false;
};

}  // namespace kv::gallery
