// Actions: one command (caption, enabled, checked, visible, hint, image, handler) shared by
// the controls and menu items linked to it. A linked control takes the action's values when
// linked and whenever they change, and clicking it executes the action.
#pragma once

#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"

namespace kv {

class TControl;
class TCustomImageList;

class TBasicAction : public TComponent {
  KV_CLASS(TBasicAction, TComponent)
 public:
  explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);

  // OnExecute with the action as sender; false when there is no handler.
  virtual bool Execute();
  virtual bool Update();
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* c) { FActionComponent = c; }
  TNotifyEvent OnExecute, OnUpdate;

  // Controls linked to the action; they hear about every change.
  void RegisterClient(TControl* client);
  void UnRegisterClient(TControl* client);
  const std::vector<TControl*>& Clients() const { return FClients; }

 protected:
  void Change();

 private:
  std::vector<TControl*> FClients;
  TComponent* FActionComponent = nullptr;
};

class TAction : public TBasicAction {
  KV_CLASS(TAction, TBasicAction)
 public:
  explicit TAction(TComponent* owner) : TBasicAction(owner) {}
  static void Publish(TPublisher& p);

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& v);
  bool Checked() const { return FChecked; }
  void SetChecked(bool v);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v);
  bool Visible() const { return FVisible; }
  void SetVisible(bool v);
  const String& Hint() const { return FHint; }
  void SetHint(const String& v);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int v);
  uint16_t ShortCut() const { return FShortCut; }
  void SetShortCut(uint16_t v) { FShortCut = v; }
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool v) { FAutoCheck = v; }
  const String& Category() const { return FCategory; }
  void SetCategory(const String& v) { FCategory = v; }
  // A disabled action does nothing; AutoCheck toggles Checked first.
  bool Execute() override;

 private:
  String FCaption, FHint, FCategory;
  bool FChecked = false, FEnabled = true, FVisible = true, FAutoCheck = false;
  int FImageIndex = -1;
  uint16_t FShortCut = 0;
};

class TActionList : public TComponent {
  KV_CLASS(TActionList, TComponent)
 public:
  explicit TActionList(TComponent* owner) : TComponent(owner) {}
  static void Publish(TPublisher& p);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* v);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TCustomImageList* FImages = nullptr;
};

}  // namespace kv
