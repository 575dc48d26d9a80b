/*
 * Implements action links and actions. A link registers with an action through SetAction, and the
 * action keeps a plain list of links that Change notifies. TAction setters call Change only when a
 * value really differs. A control is linked through a private link the action owns: RegisterClient
 * creates it and UnRegisterClient frees it. On destruction the action detaches every link before
 * telling it, and TActionList drops its image list when that list is removed.
 */
#include "platform/vcl/ActnList.h"

#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

namespace kv {

KV_IMPLEMENT_CLASS(TBasicActionLink)
KV_IMPLEMENT_CLASS(TActionLink)
KV_IMPLEMENT_CLASS(TBasicAction)
KV_IMPLEMENT_CLASS(TAction)
KV_IMPLEMENT_CLASS(TActionList)

namespace {

// The link the action keeps for a control.
class TControlActionLink : public TBasicActionLink {
 public:
  explicit TControlActionLink(TControl* control) : FControl(control) {}
  TControl* Control() const { return FControl; }

 protected:
  // The control is not owned by the link and must outlive it.
  void ActionChanged() override { FControl->ActionChanged(); }
  // The control lets go and keeps the values it had.
  void ActionFreed() override { FControl->SetAction(nullptr); }

 private:
  TControl* FControl;
};

}  // namespace

// --- links

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

// The early return keeps a link from being added twice to the same action; the old action forgets
// the link before the new one learns of it.
void TBasicActionLink::SetAction(TBasicAction* action) {
  if (FAction == action) return;
  if (FAction != nullptr) FAction->RemoveLink(this);
  FAction = action;
  if (action != nullptr) action->AddLink(this);
}

bool TBasicActionLink::Execute() { return FAction != nullptr && FAction->Execute(); }

// --- actions

void TBasicAction::Publish(TPublisher& p) {
  p.Event("OnExecute", &TBasicAction::OnExecute);
  p.Event("OnUpdate", &TBasicAction::OnUpdate);
}

// Every link lets go before it hears about it, so a link that unregisters or frees itself
// (or another link) from ActionFreed finds nothing left to undo.
void TBasicAction::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // The owned control links are moved into a local and freed when the function returns. By then
  // the loop has cleared their FAction, so their destructors find nothing to unregister.
  const std::vector<TOwned<TBasicActionLink>> controlLinks = std::move(FControlLinks);
  // Clearing makes the moved-from vector definitely empty.
  FControlLinks.clear();
  while (!FLinks.empty()) {
    TBasicActionLink* link = FLinks.back();
    // The link is removed before it is told, so it cannot be told twice.
    FLinks.pop_back();
    link->FAction = nullptr;
    link->ActionFreed();
  }
}

bool TBasicAction::Execute() {
  // True means a handler ran, whatever it did.
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::RegisterClient(TControl* client) {
  // A client already linked is ignored; every entry was made below, so the cast holds.
  for (const auto& link : FControlLinks)
    if (static_cast<TControlActionLink*>(link.get())->Control() == client) return;
  FControlLinks.emplace_back(new TControlActionLink(client));
  // Only after SetAction is the new link in FLinks and able to hear changes.
  FControlLinks.back()->SetAction(this);
}

void TBasicAction::UnRegisterClient(TControl* client) {
  // Dropping the owned link frees it, and its destructor removes it from FLinks.
  std::erase_if(FControlLinks, [client](const TOwned<TBasicActionLink>& link) {
    return static_cast<TControlActionLink*>(link.get())->Control() == client;
  });
}

void TBasicAction::AddLink(TBasicActionLink* link) { FLinks.push_back(link); }

void TBasicAction::RemoveLink(TBasicActionLink* link) { std::erase(FLinks, link); }

// A link may unlink itself or others while it hears the news: each is asked whether it is
// still registered before it is told.
void TBasicAction::Change() {
  // Iterates over a copy, because a handler may change FLinks.
  for (TBasicActionLink* link : std::vector<TBasicActionLink*>(FLinks))
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->ActionChanged();
}

void TAction::Publish(TPublisher& p) {
  p.Str("Caption", &TAction::Caption, &TAction::SetCaption);
  p.Str("Category", &TAction::Category, &TAction::SetCategory);
  // Boolean defaults are ordinals: 0 is False and 1 is True.
  p.Bool("Checked", &TAction::Checked, &TAction::SetChecked).Default(0);
  p.Bool("Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(1);
  p.Bool("Visible", &TAction::Visible, &TAction::SetVisible).Default(1);
  p.Bool("AutoCheck", &TAction::AutoCheck, &TAction::SetAutoCheck).Default(0);
  p.Str("Hint", &TAction::Hint, &TAction::SetHint);
  p.Integer("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(-1);
  // With a uint16_t getter, Integer limits the range to 0..65535.
  p.Integer("ShortCut", &TAction::ShortCut, &TAction::SetShortCut).Default(0);
}

void TAction::SetCaption(const String& v) {
  // An equal value returns early, so links are not notified.
  if (FCaption == v) return;
  FCaption = v;
  Change();
}

void TAction::SetChecked(bool v) {
  if (FChecked == v) return;
  FChecked = v;
  Change();
}

void TAction::SetEnabled(bool v) {
  if (FEnabled == v) return;
  FEnabled = v;
  Change();
}

void TAction::SetVisible(bool v) {
  if (FVisible == v) return;
  FVisible = v;
  Change();
}

void TAction::SetHint(const String& v) {
  if (FHint == v) return;
  FHint = v;
  Change();
}

void TAction::SetImageIndex(int v) {
  if (FImageIndex == v) return;
  FImageIndex = v;
  Change();
}

bool TAction::Execute() {
  // Update runs first so OnUpdate can disable the action. If it sets Enabled to false, Execute
  // returns false without toggling Checked.
  Update();
  if (!FEnabled) return false;
  // Checked is toggled before the handler runs, so the handler sees the new state.
  if (FAutoCheck) SetChecked(!FChecked);
  return TBasicAction::Execute();
}

void TActionList::Publish(TPublisher& p) { p.Component("Images", &TActionList::Images, &TActionList::SetImages); }

void TActionList::SetImages(TCustomImageList* v) {
  FImages = v;
  // Registering for a free notification lets Notification clear FImages when the list goes away.
  if (v != nullptr) v->FreeNotification(this);
}

void TActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FImages) FImages = nullptr;
}

}  // namespace kv
