// Helpers of the control layer's tests: a headless desktop (virtual clock, window DCs), plain
// windows to draw into, and stream round trips of one component.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Stream.h"
#include "platform/win/Backend.h"
#include "platform/win/Window.h"

namespace kv::test {

class VclTest : public ::testing::Test {
 public:
  // One component written to or read from a form stream (other fixtures use these too).
  static std::string Text(TComponent* c);
  static std::vector<uint8_t> Binary(TComponent* c);
  static void ReadText(const std::string& text, TComponent* root);
  static void ReadBinary(const std::vector<uint8_t>& bytes, TComponent* root);

 protected:
  VclTest();
  ~VclTest() override;

  // A visible pop-up window with a white client area and no frame.
  HWND MakeWindow(int32_t x, int32_t y, int32_t w, int32_t h);

  THeadlessDesktop desktop_;
};

}  // namespace kv::test
