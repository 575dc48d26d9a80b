// A headless desktop with a logging window class: every message a test window receives is
// recorded by name (with the window's log name) before an optional per-window handler and
// DefWindowProc see it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/MessageNames.h"
#include "platform/win/Window.h"

namespace kv::test {

// Returns true when it handled the message (result in `result`); false passes it to
// DefWindowProc.
using THandler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;

class WinTest : public ::testing::Test {
 protected:
  WinTest();
  ~WinTest() override;

  // A window of the logging class; name labels its log lines ("a: WM_SIZE").
  HWND Make(const std::string& name, uint32_t style, int32_t x, int32_t y, int32_t w, int32_t h,
            HWND parent = nullptr, uint32_t exStyle = 0);
  void OnMessage(HWND hwnd, THandler handler) { handlers_[hwnd] = std::move(handler); }

  // Log lines since the last ClearLog, optionally only these messages.
  std::vector<std::string> Log() const { return log_; }
  std::vector<std::string> Log(const std::vector<UINT>& only) const;
  void ClearLog() {
    log_.clear();
    raw_.clear();
  }

  static LRESULT CALLBACK_Proc(HWND, UINT, WPARAM, LPARAM);

  THeadlessDesktop desktop_;
  std::map<HWND, std::string> names_;
  std::map<HWND, THandler> handlers_;
  std::vector<std::string> log_;
  std::vector<std::pair<std::string, UINT>> raw_;  // (name, msg) per log line
  static WinTest* current_;
};

}  // namespace kv::test
