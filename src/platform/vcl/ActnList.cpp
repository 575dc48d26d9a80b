#include "platform/vcl/ActnList.h"

#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

namespace kv {

KV_IMPLEMENT_CLASS(TBasicAction)
KV_IMPLEMENT_CLASS(TAction)
KV_IMPLEMENT_CLASS(TActionList)

void TBasicAction::Publish(TPublisher& p) {
  p.Event("OnExecute", &TBasicAction::OnExecute);
  p.Event("OnUpdate", &TBasicAction::OnUpdate);
}

void TBasicAction::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // Linked controls let go; they keep the values they had.
  for (TControl* c : std::vector<TControl*>(FClients)) c->SetAction(nullptr);
}

bool TBasicAction::Execute() {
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
  if (std::find(FClients.begin(), FClients.end(), client) == FClients.end()) FClients.push_back(client);
}

void TBasicAction::UnRegisterClient(TControl* client) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), client), FClients.end());
}

void TBasicAction::Change() {
  for (TControl* c : std::vector<TControl*>(FClients)) c->ActionChanged();
}

void TAction::Publish(TPublisher& p) {
  p.Str("Caption", &TAction::Caption, &TAction::SetCaption);
  p.Str("Category", &TAction::Category, &TAction::SetCategory);
  p.Bool("Checked", &TAction::Checked, &TAction::SetChecked).Default(0);
  p.Bool("Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(1);
  p.Bool("Visible", &TAction::Visible, &TAction::SetVisible).Default(1);
  p.Bool("AutoCheck", &TAction::AutoCheck, &TAction::SetAutoCheck).Default(0);
  p.Str("Hint", &TAction::Hint, &TAction::SetHint);
  p.Integer("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(-1);
  p.Integer("ShortCut", &TAction::ShortCut, &TAction::SetShortCut).Default(0);
}

void TAction::SetCaption(const String& v) {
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
  Update();
  if (!FEnabled) return false;
  if (FAutoCheck) SetChecked(!FChecked);
  return TBasicAction::Execute();
}

void TActionList::Publish(TPublisher& p) { p.Component("Images", &TActionList::Images, &TActionList::SetImages); }

void TActionList::SetImages(TCustomImageList* v) {
  FImages = v;
  if (v != nullptr) v->FreeNotification(this);
}

void TActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FImages) FImages = nullptr;
}

}  // namespace kv
