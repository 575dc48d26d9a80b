// The DrawText format flags, with the platform's values, and the fixed strings of the text
// engine.
#pragma once

#include <cstdint>

namespace kv {

inline constexpr uint32_t DT_TOP = 0x0;
inline constexpr uint32_t DT_LEFT = 0x0;
inline constexpr uint32_t DT_CENTER = 0x1;
inline constexpr uint32_t DT_RIGHT = 0x2;
inline constexpr uint32_t DT_VCENTER = 0x4;
inline constexpr uint32_t DT_BOTTOM = 0x8;
inline constexpr uint32_t DT_WORDBREAK = 0x10;
inline constexpr uint32_t DT_SINGLELINE = 0x20;
inline constexpr uint32_t DT_EXPANDTABS = 0x40;
inline constexpr uint32_t DT_NOCLIP = 0x100;
inline constexpr uint32_t DT_CALCRECT = 0x400;
inline constexpr uint32_t DT_NOPREFIX = 0x800;
inline constexpr uint32_t DT_EDITCONTROL = 0x2000;
inline constexpr uint32_t DT_PATH_ELLIPSIS = 0x4000;
inline constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
inline constexpr uint32_t DT_WORD_ELLIPSIS = 0x40000;

// What an ellipsis flag puts where the text was cut.
inline constexpr char16_t kEllipsisText[] = u"...";

// Families captions name when nothing more specific is asked for: Latin text first, then
// the face that carries CJK and most other scripts.
inline constexpr const char* kLatinFamily = "DejaVu Sans";
inline constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";

}  // namespace kv
