// Cursors. A standard cursor's handle is its IDC_* number (MakeIntCursor), so LoadCursor
// gives the same handle every time and a class may name one directly; cursors made from
// pictures get numbers above every IDC_* value and are kept until DestroyCursor.
#include <map>
#include <memory>

#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/InputImpl.h"

namespace kv {

namespace win {

namespace {

constexpr uintptr_t kStandardIds[] = {IDC_ARROW,    IDC_IBEAM,    IDC_WAIT,     IDC_CROSS,
                                      IDC_UPARROW,  IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,
                                      IDC_SIZENS,   IDC_SIZEALL,  IDC_NO,       IDC_HAND,
                                      IDC_APPSTARTING};
constexpr uintptr_t kFirstMadeCursor = 0x10000;

struct TMadeCursor {
  std::unique_ptr<TBitmap32> image;
  TPoint hotSpot;
};

struct TCursorState {
  HCURSOR current = nullptr;
  std::map<uintptr_t, TMadeCursor> made;
  uintptr_t nextMade = kFirstMadeCursor;
};

TCursorState& CS() {
  static TCursorState s;
  return s;
}

uintptr_t Value(HCURSOR c) { return reinterpret_cast<uintptr_t>(c); }

}  // namespace

void ResetCursorState() { CS() = TCursorState(); }

uintptr_t CursorForHit(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}

}  // namespace win

using win::CS;

HCURSOR LoadCursor(uintptr_t idc) {
  for (uintptr_t id : win::kStandardIds)
    if (id == idc) return MakeIntCursor(idc);
  return nullptr;
}

HCURSOR CreateCursorFromBitmap(const TBitmap32& image, TPoint hotSpot) {
  if (image.Empty()) return nullptr;
  win::TMadeCursor c;
  c.image = std::make_unique<TBitmap32>();
  c.image->Assign(&image);
  c.hotSpot = hotSpot;
  const uintptr_t id = CS().nextMade++;
  CS().made.emplace(id, std::move(c));
  return reinterpret_cast<HCURSOR>(id);
}

bool DestroyCursor(HCURSOR cursor) {
  // Standard cursors are shared and survive DestroyCursor, as on the platform.
  return CS().made.erase(win::Value(cursor)) > 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR prev = CS().current;
  if (cursor != prev) {
    CS().current = cursor;
    WindowBackend().CursorChanged(cursor);
  }
  return prev;
}

HCURSOR GetCursor() { return CS().current; }

uintptr_t CursorId(HCURSOR cursor) {
  const uintptr_t v = win::Value(cursor);
  return LoadCursor(v) != nullptr ? v : 0;
}

const TBitmap32* CursorPicture(HCURSOR cursor, TPoint& hotSpot) {
  const auto it = CS().made.find(win::Value(cursor));
  if (it == CS().made.end()) return nullptr;
  hotSpot = it->second.hotSpot;
  return it->second.image.get();
}

}  // namespace kv
