// DrawText: formatted text in a rectangle, with the platform's DT_* flags (TextConsts.h).
//
// - Lines break at CR, LF and CRLF unless DT_SINGLELINE. DT_WORDBREAK wraps to the
//   rectangle's width at spaces (the spaces at a break are dropped) and between CJK
//   characters (never before closing punctuation, which stays on the line it closes); a word
//   longer than the line is cut only with DT_EDITCONTROL, otherwise it overflows on a line of
//   its own.
// - DT_LEFT / DT_CENTER / DT_RIGHT place each line; DT_VCENTER and DT_BOTTOM place the line
//   only with DT_SINGLELINE (multi-line text always starts at the top).
// - Unless DT_NOPREFIX, '&x' draws x underlined and '&&' draws '&'.
// - DT_END_ELLIPSIS, DT_WORD_ELLIPSIS (cut at a word's end) and DT_PATH_ELLIPSIS (keep the
//   last path component, cut before it) shorten each line wider than the rectangle and end
//   the cut with "...".
// - DT_EXPANDTABS: tabs advance to the next multiple of 8 average character widths.
// - DT_CALCRECT draws nothing: it sets rect.Right to rect.Left + the widest line's width and
//   rect.Bottom to rect.Top + the height of all lines.
// - Drawing is clipped to the rectangle unless DT_NOCLIP.
// Returns the height of the text; with DT_VCENTER or DT_BOTTOM on a single line, the offset
// from rect.Top to the bottom of the drawn text.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextConsts.h"
#include "platform/rtl/Geometry.h"

namespace kv {

int DrawText(TBitmap32& bitmap, std::u16string_view text, TRect& rect, uint32_t flags, const TFont& font,
             TColor32 color);

}  // namespace kv
