// The fixed messages of the control layer's exceptions.
#pragma once

namespace kv::consts {

inline constexpr const char* SNoCanvasHandle = "Canvas does not allow drawing";
inline constexpr const char* SScanLine = "Scan line index out of range";
inline constexpr const char* SImageIndexError = "Invalid ImageList Index";
inline constexpr const char* SInvalidImageSize = "Invalid image size";
inline constexpr const char* SInvalidImageListData = "Invalid image list data";
// The message TTimer::Update raises with EOutOfMemory when the shared timer window could not be
// made or SetTimer refuses the timer.
inline constexpr const char* SNoTimers = "Not enough timers available";

}  // namespace kv::consts
