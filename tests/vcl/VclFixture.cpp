/*
 * Registers one window class whose procedure passes every message to DefWindowProc, and creates
 * visible pop-ups of it. The destructor resets the window system before unregistering that class.
 * The stream helpers write one component as text or binary and read either form back into a given
 * root.
 */
#include "VclFixture.h"

#include "platform/win/MessageLoop.h"

namespace kv::test {

namespace {
const char16_t kClassName[] = u"KvVclTestWindow";
LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
}  // namespace

VclTest::VclTest() {
  WNDCLASS wc;
  wc.lpfnWndProc = &Proc;
  wc.hbrBackground = 0x00FFFFFF;
  wc.lpszClassName = kClassName;
  RegisterClass(wc);
}

VclTest::~VclTest() {
  ResetWindowSystem();
  UnregisterClass(kClassName);
}

HWND VclTest::MakeWindow(int32_t x, int32_t y, int32_t w, int32_t h) {
  HWND hwnd = CreateWindowEx(0, kClassName, String(), WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, 0);
  // Pumping lets the new window's pending messages run before a test draws into it.
  desktop_.Pump();
  return hwnd;
}

std::string VclTest::Text(TComponent* c) {
  TMemoryStream m;
  WriteComponentText(m, c);
  return std::string(m.Bytes().begin(), m.Bytes().end());
}

std::vector<uint8_t> VclTest::Binary(TComponent* c) {
  TMemoryStream m;
  WriteComponent(m, c);
  return m.TakeBytes();
}

void VclTest::ReadText(const std::string& text, TComponent* root) {
  TMemoryStream m(std::vector<uint8_t>(text.begin(), text.end()));
  ReadComponent(m, root);
}

void VclTest::ReadBinary(const std::vector<uint8_t>& bytes, TComponent* root) {
  TMemoryStream m(bytes);
  ReadComponent(m, root);
}

}  // namespace kv::test
