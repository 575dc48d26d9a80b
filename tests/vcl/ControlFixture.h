// A headless desktop with a fresh application object, and small test controls: a panel that
// takes children, a button that answers the dialog keys as Default / Cancel, a box that
// wants arrows and characters, and a graphic control painted by its parent.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace kv::test {

class TTestPanel : public TCustomControl {
  KV_CLASS(TTestPanel, TCustomControl)
 public:
  explicit TTestPanel(TComponent* owner);
  static void Publish(TPublisher&) {}

 protected:
  void Paint() override;
};

class TTestButton : public TCustomControl {
  KV_CLASS(TTestButton, TCustomControl)
 public:
  explicit TTestButton(TComponent* owner);
  static void Publish(TPublisher& p);
  bool Default() const { return FDefault; }
  void SetDefault(bool v) { FDefault = v; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool v) { FCancel = v; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult v) { FModalResult = v; }
  void Dispatch(TMessage& m) override;
  void Click() override;

 protected:
  void Paint() override;

 private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

class TTestBox : public TCustomControl {
  KV_CLASS(TTestBox, TCustomControl)
 public:
  explicit TTestBox(TComponent* owner);
  static void Publish(TPublisher&) {}
  void Dispatch(TMessage& m) override;
  String typed;
};

class TTestShape : public TGraphicControl {
  KV_CLASS(TTestShape, TGraphicControl)
 public:
  explicit TTestShape(TComponent* owner);
  static void Publish(TPublisher&) {}

 protected:
  void Paint() override;
};

class ControlTest : public ::testing::Test {
 protected:
  ControlTest();
  ~ControlTest() override;
  THeadlessDesktop desktop_;
};

}  // namespace kv::test
