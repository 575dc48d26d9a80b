// Actions: one command (caption, enabled, checked, visible, hint, image, handler) shared by
// the controls and menu items linked to it. Clients are linked through action links: a link
// registers with its action, hears every change and is told when the action goes away. A
// linked control takes the action's values when linked and whenever they change, and clicking
// it executes the action; items of collections link the same way through links of their own.
#pragma once

#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Events.h"

namespace kv {

class TBasicAction;
class TControl;
class TCustomImageList;

// One client's tie to an action. Setting Action registers the link with the action (and
// unregisters it from the previous one); the action calls ActionChanged on every change and
// ActionFreed when it is destroyed, after the link has already let go of it. Freeing the link
// unregisters it.
class TBasicActionLink : public TObject {
  KV_CLASS(TBasicActionLink, TObject)
 public:
  TBasicActionLink() = default;
  ~TBasicActionLink() override;
  TBasicActionLink(const TBasicActionLink&) = delete;
  TBasicActionLink& operator=(const TBasicActionLink&) = delete;

  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* action);
  // Runs the action; false without one or when it did nothing.
  virtual bool Execute();

 protected:
  friend class TBasicAction;
  virtual void ActionChanged() {}
  virtual void ActionFreed() {}

 private:
  TBasicAction* FAction = nullptr;
};

// The base of the links of clients that take an action's values (caption, enabled, ...);
// the client's link copies them in ActionChanged.
class TActionLink : public TBasicActionLink {
  KV_CLASS(TActionLink, TBasicActionLink)
 public:
  TActionLink() = default;
};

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

  // A control linked to the action: the action keeps a link for it that passes every change
  // to TControl::ActionChanged and unlinks the control when the action is freed.
  void RegisterClient(TControl* client);
  void UnRegisterClient(TControl* client);
  // The links registered with the action, controls' included.
  const std::vector<TBasicActionLink*>& Links() const { return FLinks; }

 protected:
  void Change();

 private:
  friend class TBasicActionLink;
  void AddLink(TBasicActionLink* link);
  void RemoveLink(TBasicActionLink* link);

  std::vector<TBasicActionLink*> FLinks;
  // The links made for controls by RegisterClient; the action owns them.
  std::vector<TOwned<TBasicActionLink>> FControlLinks;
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
