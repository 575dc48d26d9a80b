#include "WinFixture.h"

namespace kv::test {

WinTest* WinTest::current_ = nullptr;

namespace {
const char16_t kClassName[] = u"KvLogWindow";
}

WinTest::WinTest() {
  current_ = this;
  WNDCLASS wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &WinTest::CALLBACK_Proc;
  wc.hbrBackground = 0x00FFFFFF;
  wc.lpszClassName = kClassName;
  RegisterClass(wc);
}

WinTest::~WinTest() {
  // The handlers capture the test body's locals, which are gone by now: the windows that the
  // reset destroys must not reach them.
  handlers_.clear();
  ResetWindowSystem();
  UnregisterClass(kClassName);
  current_ = nullptr;
}

HWND WinTest::Make(const std::string& name, uint32_t style, int32_t x, int32_t y, int32_t w,
                   int32_t h, HWND parent, uint32_t exStyle) {
  // The name is known before WM_NCCREATE arrives, so creation messages are logged too.
  names_[nullptr] = name;
  HWND hwnd = CreateWindowEx(exStyle, kClassName, String(), style, x, y, w, h, parent, 0);
  names_.erase(nullptr);
  return hwnd;
}

std::vector<std::string> WinTest::Log(const std::vector<UINT>& only) const {
  std::vector<std::string> out;
  for (size_t i = 0; i < raw_.size(); ++i)
    for (UINT m : only)
      if (raw_[i].second == m) out.push_back(log_[i]);
  return out;
}

LRESULT WinTest::CALLBACK_Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WinTest* t = current_;
  if (t == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  auto it = t->names_.find(hwnd);
  if (it == t->names_.end()) {
    // First message of a window being created by Make: adopt the pending name.
    auto pending = t->names_.find(nullptr);
    std::string name = pending != t->names_.end() ? pending->second : "?";
    it = t->names_.emplace(hwnd, name).first;
  }
  t->log_.push_back(it->second + ": " + MessageName(msg));
  t->raw_.emplace_back(it->second, msg);
  auto h = t->handlers_.find(hwnd);
  if (h != t->handlers_.end()) {
    LRESULT result = 0;
    THandler handler = h->second;  // a copy: the handler may replace itself
    if (handler(hwnd, msg, wParam, lParam, result)) return result;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace kv::test
