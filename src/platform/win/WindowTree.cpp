// The handle table, window classes, the tree of parents, children and owners, and the
// coordinate helpers built on it.
#include <algorithm>
#include <array>
#include <memory>

#include "platform/win/Gdi.h"
#include "platform/win/System.h"
#include "platform/win/WindowImpl.h"

namespace kv {
namespace win {
namespace {

// SlotOf returns null for any number below this or not a whole number of steps above it.
constexpr uintptr_t kFirstHandle = 0x10000;
constexpr uintptr_t kHandleStep = 2;

// The live windows by handle. Handles are given out in steps from kFirstHandle and never
// twice, so a handle's number is its place in a table of pages: a lookup (done for every
// sibling of every window painted) is two indexings instead of a hash. A page goes away with
// its last window, so the table keeps only a pointer per page of windows ever made.
class THandleTable {
 public:
  // Gives a plain pointer that does not keep the window alive; Hold gives a shared owner instead.
  TWnd* Find(uintptr_t handle) const {
    TWndPtr* slot = SlotOf(handle);
    return slot != nullptr ? slot->get() : nullptr;
  }
  TWndPtr Hold(uintptr_t handle) const {
    TWndPtr* slot = SlotOf(handle);
    return slot != nullptr ? *slot : nullptr;
  }
  // For example, handle 0x10000 + 2 * 130 is index 130, which is page 2, slot 2. FPages grows to
  // three entries and page 2 is created if it is missing. Each Add counts one more live window,
  // and Erase takes one back off only for a filled slot.
  void Add(uintptr_t handle, TWndPtr w) {
    const size_t index = (handle - kFirstHandle) / kHandleStep;
    const size_t page = index / kPageSize;
    if (page >= FPages.size()) FPages.resize(page + 1);
    if (!FPages[page]) FPages[page] = std::make_unique<TPage>();
    FPages[page]->slots[index % kPageSize] = std::move(w);
    ++FPages[page]->live;
  }
  // Unknown or already-emptied handles are ignored, so erasing twice does nothing. When a page's
  // last window goes, the page is freed and FPages keeps a null pointer in its place.
  void Erase(uintptr_t handle) {
    TWndPtr* slot = SlotOf(handle);
    if (slot == nullptr || !*slot) return;
    slot->reset();
    std::unique_ptr<TPage>& page = FPages[(handle - kFirstHandle) / kHandleStep / kPageSize];
    if (--page->live == 0) page.reset();
  }
  // Pages are walked in order, and slots in order within each page, so windows are visited in
  // increasing handle order.
  template <class F>
  void ForEach(F&& f) const {
    for (const auto& page : FPages)
      if (page)
        for (const TWndPtr& w : page->slots)
          if (w) f(*w);
  }
  void Clear() { FPages.clear(); }

 private:
  static constexpr size_t kPageSize = 64;
  struct TPage {
    std::array<TWndPtr, kPageSize> slots;
    int live = 0;
  };
  // The filled slot of a handle, or null (pages are owned through pointers, so a slot can be
  // handed out from a const table).
  TWndPtr* SlotOf(uintptr_t handle) const {
    // The first test also keeps the unsigned subtraction from wrapping.
    if (handle < kFirstHandle || (handle - kFirstHandle) % kHandleStep != 0) return nullptr;
    const size_t index = (handle - kFirstHandle) / kHandleStep;
    const size_t page = index / kPageSize;
    if (page >= FPages.size() || !FPages[page]) return nullptr;
    TWndPtr& slot = FPages[page]->slots[index % kPageSize];
    return slot ? &slot : nullptr;
  }
  std::vector<std::unique_ptr<TPage>> FPages;
};

struct TTreeState {
  THandleTable windows;
  // Handle numbers grow and are never given out twice.
  uintptr_t nextHandle = kFirstHandle;
  std::map<String, std::shared_ptr<TClass>> classes;  // upper-cased names
  // Handles of windows that have no parent, which serve as each other's siblings and as the
  // desktop's children.
  std::vector<HWND> topLevels;
  TWndPtr desktop;
};

// Built on first use and shared by every function in this file.
TTreeState& Tree() {
  static TTreeState s;
  return s;
}

}  // namespace

// A window marked destroyed counts as gone while it is still in the table, so code running during
// its destruction gets null.
TWnd* Find(HWND hwnd) {
  TWnd* w = Tree().windows.Find(reinterpret_cast<uintptr_t>(hwnd));
  return w != nullptr && !w->destroyed ? w : nullptr;
}

// Same filter as Find, but the shared owner keeps the window alive while the caller uses it, even
// through a ForgetHandle.
TWndPtr Hold(HWND hwnd) {
  TWndPtr w = Tree().windows.Hold(reinterpret_cast<uintptr_t>(hwnd));
  return w && !w->destroyed ? w : nullptr;
}

std::vector<HWND>& TopLevels() { return Tree().topLevels; }

// A child whose parent handle no longer resolves falls back to the top-level list.
std::vector<HWND>& Siblings(TWnd& w) {
  if (w.parent != nullptr) {
    if (TWnd* p = Find(w.parent)) return p->children;
  }
  return Tree().topLevels;
}

// If a parent handle on the way up is gone, the result is null, not the last window reached.
TWnd* TopLevelOf(TWnd* w) {
  while (w != nullptr && w->parent != nullptr) w = Find(w->parent);
  return w;
}

// A window's rect is relative to its parent's client area, so adding the parent's client origin,
// which recurses up to the top level, gives screen coordinates. For example, a parent at (100, 50)
// with a client inset of (4, 20) puts a child whose rect starts at (10, 10) at (114, 80).
TPoint WindowOrigin(const TWnd& w) {
  TPoint p = w.rect.TopLeft();
  if (w.parent != nullptr)
    if (const TWnd* parent = Find(w.parent)) {
      const TPoint c = ClientOrigin(*parent);
      p.X += c.X;
      p.Y += c.Y;
    }
  return p;
}

TPoint ClientOrigin(const TWnd& w) {
  TPoint p = WindowOrigin(w);
  return {p.X + w.client.Left, p.Y + w.client.Top};
}

TRect ScreenRect(const TWnd& w) {
  const TPoint o = WindowOrigin(w);
  return Bounds(o.X, o.Y, w.rect.Width(), w.rect.Height());
}

// Every window up the parent chain needs WS_VISIBLE. A parent that no longer resolves ends the
// walk as visible.
bool IsVisibleChain(const TWnd& w) {
  const TWnd* p = &w;
  while (p != nullptr) {
    if ((p->style & WS_VISIBLE) == 0) return false;
    p = p->parent != nullptr ? Find(p->parent) : nullptr;
  }
  return true;
}

// The counter is raised before use, so the first handle given out is kFirstHandle + 2 and
// kFirstHandle itself never is. The handle is stored in the window before the pointer moves into
// the table.
HWND NewHandle(TWndPtr w) {
  auto& t = Tree();
  t.nextHandle += kHandleStep;
  HWND h = reinterpret_cast<HWND>(t.nextHandle);
  w->handle = h;
  t.windows.Add(t.nextHandle, std::move(w));
  return h;
}

// Marking the window destroyed hides it from Find right away. The table erase comes last because
// it can drop the final reference to w.
void ForgetHandle(TWnd& w) {
  w.destroyed = true;
  auto& sib = Siblings(w);
  sib.erase(std::remove(sib.begin(), sib.end(), w.handle), sib.end());
  Tree().windows.Erase(reinterpret_cast<uintptr_t>(w.handle));
}

std::shared_ptr<TClass> FindClass(const String& name) {
  auto it = Tree().classes.find(UpperCase(name));
  return it != Tree().classes.end() ? it->second : nullptr;
}

// The desktop is created on the first call. Its rect is rebuilt from the union of the monitor
// bounds on every call, so a change of monitors shows up, and its client area is that size placed
// at 0, 0.
HWND DesktopHandle() {
  auto& t = Tree();
  if (!t.desktop) {
    t.desktop = std::make_shared<TWnd>();
    t.desktop->cls = std::make_shared<TClass>();
    t.desktop->cls->wc.lpszClassName = u"#32769";
    t.desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
    NewHandle(t.desktop);
  }
  TRect all;
  for (const TMonitorDesc& m : Monitors()) UnionRect(all, all, m.bounds);
  t.desktop->rect = all;
  t.desktop->client = Rect(0, 0, all.Width(), all.Height());
  return t.desktop->handle;
}

// False until DesktopHandle has created the desktop.
bool IsDesktop(HWND hwnd) { return Tree().desktop && hwnd == Tree().desktop->handle; }

// Windows still held through a TWndPtr elsewhere are left with destroyed set. The class table and
// nextHandle are kept, so handles from before the reset are not given out again.
void ResetTree() {
  // Whatever survived DestroyWindow (nothing, normally) is dropped without messages.
  auto& t = Tree();
  t.windows.ForEach([](TWnd& w) { w.destroyed = true; });
  t.windows.Clear();
  t.topLevels.clear();
  t.desktop.reset();
}

}  // namespace win

// An empty name gives 0, and so does a name already registered in any letter case. The atom is
// 0xC000 plus the table size after insertion, so the first class registered gets 0xC001. A
// background of 0xFFFFFFFF creates no brush.
ATOM RegisterClass(const WNDCLASS& wc) {
  if (wc.lpszClassName.empty()) return 0;
  auto& classes = win::Tree().classes;
  const String key = UpperCase(wc.lpszClassName);
  if (classes.count(key) != 0) return 0;
  auto c = std::make_shared<win::TClass>();
  c->wc = wc;
  if (wc.hbrBackground != 0xFFFFFFFF) c->background = CreateSolidBrush(wc.hbrBackground);
  classes.emplace(key, c);
  return static_cast<ATOM>(0xC000 + classes.size());
}

bool UnregisterClass(const String& name) {
  // Windows of the class keep their shared copy of it.
  return win::Tree().classes.erase(UpperCase(name)) != 0;
}

// The brush is turned back into a colour, or into 0xFFFFFFFF when the class has no brush or its
// colour cannot be read.
bool GetClassInfo(const String& name, WNDCLASS& out) {
  auto c = win::FindClass(name);
  if (!c) return false;
  out = c->wc;
  uint32_t color = 0;
  out.hbrBackground = GetBrushColor(c->background, color) ? color : 0xFFFFFFFF;
  return true;
}

void EnsureWindowClass(const String& name, WNDPROC proc, HCURSOR cursor) {
  EnsureWindowClass(WNDCLASS{.lpfnWndProc = proc, .hCursor = cursor, .lpszClassName = name});
}

// An existing class of that name, in any letter case, is kept as it is, procedure included.
void EnsureWindowClass(const WNDCLASS& wc) {
  if (!win::FindClass(wc.lpszClassName)) RegisterClass(wc);
}

String GetClassName(HWND hwnd) {
  win::TWnd* w = win::Find(hwnd);
  return w != nullptr && w->cls ? w->cls->wc.lpszClassName : String();
}

bool IsWindow(HWND hwnd) { return win::Find(hwnd) != nullptr; }

HWND GetDesktopWindow() { return win::DesktopHandle(); }

bool IsWindowVisible(HWND hwnd) {
  win::TWnd* w = win::Find(hwnd);
  return w != nullptr && win::IsVisibleChain(*w);
}

bool IsWindowEnabled(HWND hwnd) {
  win::TWnd* w = win::Find(hwnd);
  return w != nullptr && (w->style & WS_DISABLED) == 0;
}

bool IsIconic(HWND hwnd) {
  win::TWnd* w = win::Find(hwnd);
  return w != nullptr && (w->style & WS_MINIMIZE) != 0;
}

bool IsZoomed(HWND hwnd) {
  win::TWnd* w = win::Find(hwnd);
  return w != nullptr && (w->style & WS_MAXIMIZE) != 0;
}

// Only parent links count, not owners. A window is not its own child, and the walk stops at a
// parent that no longer resolves.
bool IsChild(HWND parent, HWND hwnd) {
  win::TWnd* w = win::Find(hwnd);
  while (w != nullptr && w->parent != nullptr) {
    if (w->parent == parent) return true;
    w = win::Find(w->parent);
  }
  return false;
}

// A child window reports its parent, and any other window its owner, which may be null.
HWND GetParent(HWND hwnd) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return nullptr;
  if ((w->style & WS_CHILD) != 0) return w->parent;
  return w->owner;
}

// The desktop has no ancestors, and a top-level window's parent is reported as the desktop.
// GA_ROOTOWNER alternates between climbing to the top level and following the owner, and it stops
// at a window with no owner or with an owner that no longer resolves.
HWND GetAncestor(HWND hwnd, UINT flags) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr || win::IsDesktop(hwnd)) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent != nullptr ? w->parent : GetDesktopWindow();
    case GA_ROOT:
      return win::TopLevelOf(w)->handle;
    case GA_ROOTOWNER: {
      win::TWnd* r = win::TopLevelOf(w);
      while (r->owner != nullptr)
        if (win::TWnd* o = win::Find(r->owner)) r = win::TopLevelOf(o);
        else break;
      return r->handle;
    }
    default:
      return nullptr;
  }
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return nullptr;
  if (cmd == GW_OWNER) return w->owner;
  if (cmd == GW_CHILD) {
    // The desktop's children are the top-level windows.
    if (win::IsDesktop(hwnd)) return win::TopLevels().empty() ? nullptr : win::TopLevels().front();
    return w->children.empty() ? nullptr : w->children.front();
  }
  if (cmd == GW_ENABLEDPOPUP) {
    for (HWND h : win::TopLevels()) {
      win::TWnd* t = win::Find(h);
      // The mask comparison asks for WS_VISIBLE set and WS_DISABLED clear at once.
      if (t != nullptr && t->owner == hwnd && (t->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE)
        return h;
    }
    return nullptr;
  }
  if (win::IsDesktop(hwnd)) return nullptr;
  const auto& sib = win::Siblings(*w);
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  // A window missing from its own sibling list has no siblings to report.
  if (it == sib.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return it + 1 != sib.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != sib.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}

// A null parent means the desktop, which gives the first top-level window.
HWND GetTopWindow(HWND parent) {
  return GetWindow(parent != nullptr ? parent : GetDesktopWindow(), GW_CHILD);
}

// Only top-level windows are searched, in list order. An empty argument matches anything, the
// class name is compared without regard to letter case, and the title must match exactly.
HWND FindWindow(const String& className, const String& windowName) {
  for (HWND h : win::TopLevels()) {
    win::TWnd* w = win::Find(h);
    if (w == nullptr) continue;
    if (!className.empty() && !SameText(w->cls->wc.lpszClassName, className)) continue;
    if (!windowName.empty() && w->text != windowName) continue;
    return h;
  }
  return nullptr;
}

bool GetWindowRect(HWND hwnd, TRect& out) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return false;
  out = win::ScreenRect(*w);
  return true;
}

bool GetClientRect(HWND hwnd, TRect& out) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return false;
  // The client rect always starts at 0, 0; its position lives in ClientOrigin.
  out = Rect(0, 0, w->client.Width(), w->client.Height());
  return true;
}

bool ClientToScreen(HWND hwnd, TPoint& p) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return false;
  const TPoint o = win::ClientOrigin(*w);
  p.X += o.X;
  p.Y += o.Y;
  return true;
}

bool ScreenToClient(HWND hwnd, TPoint& p) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return false;
  const TPoint o = win::ClientOrigin(*w);
  p.X -= o.X;
  p.Y -= o.Y;
  return true;
}

// The desktop and unknown handles count as screen coordinates, with an offset of 0. Points move by
// the source's client origin minus the target's. For example, a source origin of (100, 50) and a
// target origin of (30, 20) move each point by (70, 30).
void MapWindowPoints(HWND from, HWND to, TPoint* points, int count) {
  TPoint d{0, 0};
  if (win::TWnd* f = win::Find(from); f != nullptr && !win::IsDesktop(from)) d = win::ClientOrigin(*f);
  if (win::TWnd* t = win::Find(to); t != nullptr && !win::IsDesktop(to)) {
    const TPoint o = win::ClientOrigin(*t);
    d.X -= o.X;
    d.Y -= o.Y;
  }
  for (int i = 0; i < count; ++i) {
    points[i].X += d.X;
    points[i].Y += d.Y;
  }
}

void MapWindowRect(HWND from, HWND to, TRect& r) {
  TPoint p[2] = {r.TopLeft(), r.BottomRight()};
  MapWindowPoints(from, to, p, 2);
  r = Rect(p[0].X, p[0].Y, p[1].X, p[1].Y);
}

bool SetProp(HWND hwnd, const String& name, intptr_t value) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr || name.empty()) return false;
  // Names are stored upper-cased, so lookups ignore letter case, and setting a name again replaces
  // its value.
  w->props[UpperCase(name)] = value;
  return true;
}

// An unknown window and a missing name both give 0, the same as a stored 0.
intptr_t GetProp(HWND hwnd, const String& name) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return 0;
  auto it = w->props.find(UpperCase(name));
  return it != w->props.end() ? it->second : 0;
}

intptr_t RemoveProp(HWND hwnd, const String& name) {
  win::TWnd* w = win::Find(hwnd);
  if (w == nullptr) return 0;
  auto it = w->props.find(UpperCase(name));
  if (it == w->props.end()) return 0;
  intptr_t v = it->second;
  w->props.erase(it);
  return v;
}

}  // namespace kv
