// The fixed messages of the graphics layer's exceptions. Texts with %s / %d are Format
// patterns.
#pragma once

namespace kv::consts {

inline constexpr const char* SInvalidBitmapData = "Invalid bitmap data";
inline constexpr const char* SBitmapTooLarge = "Bitmap size %d x %d is too large";
inline constexpr const char* SSystemColorIndex = "System colour index %d out of range";
inline constexpr const char* SUnknownPictureExtension = "Unknown picture file extension (%s)";
inline constexpr const char* SNotInvertible = "The transformation cannot be inverted";
inline constexpr const char* SUnsupportedSaveFormat = "Pictures can only be saved as PNG or BMP";

}  // namespace kv::consts
