// The skin's colour adjustment, shared by every skinned form.
#pragma once

namespace kv {

// Hue, saturation and brightness changes. MakeHSBColor (uBitmapHelper.h) reads them as degrees
// and percent for colours, ApplyHSL (uKvGR32Lib.h) as byte steps for background pictures.
struct THSBRec {
  int H = 0;
  int S = 0;
  int B = 0;
  friend bool operator==(const THSBRec&, const THSBRec&) = default;
  // (0, 0, 0) means no adjustment.
  bool IsZero() const { return H == 0 && S == 0 && B == 0; }
};

// Starts as (0, 0, 0). Written when a skin configuration is loaded or reset to its defaults
// (TKvSkinRes), and by the application.
extern THSBRec gHSB;

}  // namespace kv
