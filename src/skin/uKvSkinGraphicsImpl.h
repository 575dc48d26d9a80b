// Pieces the drawing helpers' files share.
#pragma once

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Geometry.h"

namespace kv {

class TCanvas;

// The canvas area r copied into a new picture (what the canvas cannot supply stays opaque
// black).
TBitmap32 CanvasArea(TCanvas& canvas, const TRect& r);

}  // namespace kv
