// DPI scaling of 96-DPI sizes and fonts (uKvComm.h).
#include "platform/gfx/Font.h"
#include "platform/rtl/Numeric.h"
#include "skin/uKvComm.h"

namespace kv {

namespace {

constexpr int kDefaultPPI = 96;

TDPIProvider& Provider() {
  static TDPIProvider provider;
  return provider;
}

// 0 when the callback is missing or does not know.
int Ask(const std::function<int()>& callback) {
  const int ppi = callback ? callback() : 0;
  return ppi > 0 ? ppi : 0;
}

int ControlPPI(const TComponent* control) {
  const TDPIProvider& p = Provider();
  const int ppi = control && p.ControlPPI ? p.ControlPPI(control) : 0;
  return ppi > 0 ? ppi : 0;
}

int ScreenPPI() {
  const int ppi = Ask(Provider().ScreenPPI);
  return ppi ? ppi : kDefaultPPI;
}

// The PPI the scale value is taken from: the control's, else the main form's, the active
// form's and the screen's. A control whose PPI is unknown (not placed on a form yet) counts
// like no control at all.
int ScalePPI(const TComponent* control) {
  if (const int ppi = ControlPPI(control)) return ppi;
  if (const int ppi = Ask(Provider().MainFormPPI)) return ppi;
  if (const int ppi = Ask(Provider().ActiveFormPPI)) return ppi;
  return ScreenPPI();
}

// The PPI pixel sizes are scaled to: the control's, else the screen's.
int PixelsPPI(const TComponent* control) {
  const int ppi = ControlPPI(control);
  return ppi ? ppi : ScreenPPI();
}

}  // namespace

void SetDPIProvider(TDPIProvider provider) { Provider() = std::move(provider); }

const TDPIProvider& GetDPIProvider() { return Provider(); }

bool AppIsHighDPIMode() { return gActiveHighDPI; }

double GetDPIScaleValue(const TComponent* control) {
  if (!AppIsHighDPIMode()) return 1.0;
  return static_cast<double>(ScalePPI(control)) / kDefaultPPI;
}

bool AppInHighDPIMode() { return GetDPIScaleValue(nullptr) > 1.0; }

int GetDPIScaledPixels(const TComponent* control, int pixels) {
  if (!AppIsHighDPIMode()) return pixels;
  return MulDiv(pixels, PixelsPPI(control), kDefaultPPI);
}

TPoint GetDPIScaledPixels(const TComponent* control, const TPoint& p) {
  return Point(GetDPIScaledPixels(control, p.X), GetDPIScaledPixels(control, p.Y));
}

TRect GetDPIScaledPixels(const TComponent* control, const TRect& r) {
  return Rect(GetDPIScaledPixels(control, r.Left), GetDPIScaledPixels(control, r.Top),
              GetDPIScaledPixels(control, r.Right), GetDPIScaledPixels(control, r.Bottom));
}

int GetDPIScaledFontSize(const TComponent* control, int size) {
  if (!AppIsHighDPIMode() || GetDPIScaleValue(control) <= 1.0) return size;
  return static_cast<int>(Round(GetDPIScaledPixels(control, size) * 0.75));
}

void SetDPIScaledFont(const TComponent* control, TFont& font) {
  if (AppIsHighDPIMode()) font.SetSize(GetDPIScaledPixels(control, font.Size()));
}

void SetDPIScaledFont(const TFont& font, TFont& font2) {
  if (!AppIsHighDPIMode()) return;
  const auto style = font2.Style();
  const auto color = font2.Color();
  font2.Assign(&font);
  font2.SetStyle(style);
  font2.SetColor(color);
}

}  // namespace kv
