// The gallery's icons: small line drawings in SVG, rasterised by the library's renderer into
// image lists for tool bars and tabs.
#pragma once

#include <initializer_list>

#include "platform/vcl/ImgList.h"

namespace kv::gallery {

enum class TIcon { Back, Next, Home, Pages, New, Open, Save, Bold, Italic, Print, Share, Search, Settings };

// An image list of size x size pictures, one per icon in the order given.
TImageList* MakeIconList(TComponent* owner, std::initializer_list<TIcon> icons, int size);

}  // namespace kv::gallery
