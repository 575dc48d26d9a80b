// The gallery's skinned frames: see GalleryFrame.cpp.
#pragma once

#include "platform/vcl/Forms.h"

namespace kv::gallery {

// Gives the form a skinned frame: caption bar with a title and system buttons,
// rounded corners and a drop shadow.
void AddSkinnedFrame(TCustomForm* form);
// A second window with a layered picture border, and a third that is an alpha form; owned by
// owner, not yet shown.
TCustomForm* MakeBorderWindow(TComponent* owner);
TCustomForm* MakeAlphaWindow(TComponent* owner);

}  // namespace kv::gallery
