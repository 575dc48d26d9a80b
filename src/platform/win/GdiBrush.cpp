// Solid brush handles. They live until DeleteObject, across resets of the window system, as
// the class backgrounds made from them do.
#include <map>

#include "platform/win/GdiImpl.h"

namespace kv {
namespace {

std::map<uintptr_t, uint32_t>& Brushes() {
  static std::map<uintptr_t, uint32_t> b;
  return b;
}

}  // namespace

HBRUSH CreateSolidBrush(uint32_t colorRef) {
  const uintptr_t h = win::NewGdiHandle();
  Brushes().emplace(h, colorRef & 0x00FFFFFF);
  return reinterpret_cast<HBRUSH>(h);
}

bool DeleteObject(HBRUSH brush) { return Brushes().erase(reinterpret_cast<uintptr_t>(brush)) != 0; }

bool GetBrushColor(HBRUSH brush, uint32_t& colorRef) {
  auto it = Brushes().find(reinterpret_cast<uintptr_t>(brush));
  if (it == Brushes().end()) return false;
  colorRef = it->second;
  return true;
}

HBRUSH GetStockObject(int object) {
  // A fixed number below the handle range NewGdiHandle gives out, never in the brush table.
  return object == NULL_BRUSH ? reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0x5)) : nullptr;
}

bool FillRect(HDC dc, const TRect& r, HBRUSH brush) {
  uint32_t c = 0;
  if (!GetBrushColor(brush, c)) return false;
  // A COLORREF is the same number as an RGB TColor.
  return FillRect(dc, r, static_cast<TColor>(static_cast<int32_t>(c)));
}

}  // namespace kv
