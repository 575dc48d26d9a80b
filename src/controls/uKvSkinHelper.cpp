#include "controls/uKvSkinHelper.h"

#include <algorithm>

#include "controls/uKvMessages.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MessageLoop.h"
#include "skin/uKvSkinRes.h"

namespace kv {

// --- the registries

void TKvFormSkinHelper::Add(TCustomForm* form, TKvSkinForm* skinForm) {
  FItems.push_back(std::make_unique<TFormSkinHelperDataRec>(TFormSkinHelperDataRec{form, skinForm}));
}

void TKvFormSkinHelper::Remove(TCustomForm* form) {
  const int index = IndexOf(form);
  if (index >= 0) FItems.erase(FItems.begin() + index);
}

int TKvFormSkinHelper::IndexOf(const TCustomForm* form) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Form == form) return static_cast<int>(i);
  return -1;
}

PFormSkinHelperData TKvFormSkinHelper::Get(const TCustomForm* form) const {
  const int index = IndexOf(form);
  return index < 0 ? nullptr : FItems[static_cast<size_t>(index)].get();
}

void TKvWinControlHelper::Add(TControl* control) { FItems.push_back(control); }

void TKvWinControlHelper::Remove(TControl* control) {
  auto it = std::find(FItems.begin(), FItems.end(), control);
  if (it != FItems.end()) FItems.erase(it);
}

int TKvWinControlHelper::IndexOf(const TControl* control) const {
  auto it = std::find(FItems.begin(), FItems.end(), control);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

namespace {

// A changed skin configuration reaches every registered skinned form, the last registered
// first; each form handles what is pending before it is told, so it has taken the previous
// style before the next one arrives. The form list is read afresh each step: a form may go
// away while another handles the message.
void BroadcastSkinResChanged(TKvSkinRes*) {
  TKvFormSkinHelper& helper = TKvFormSkinHelperObj();
  for (int i = helper.Count() - 1; i >= 0; --i) {
    if (i >= helper.Count()) continue;
    Application().ProcessMessages();
    if (i >= helper.Count()) continue;
    TCustomForm* form = helper.Items(i)->Form;
    if (form != nullptr && form->HandleAllocated()) SendMessage(form->WindowHandle(), MM_SKINRESCHANGED, 0, 0);
  }
}

}  // namespace

// The form registry exists from the first skinned form on; so does the way the skin
// configuration tells those forms about a change.
TKvFormSkinHelper& TKvFormSkinHelperObj() {
  static TKvFormSkinHelper helper = [] {
    RegisterKvMessageNames();
    SetKvSkinResBroadcast(&BroadcastSkinResChanged);
    return TKvFormSkinHelper();
  }();
  return helper;
}

TKvWinControlHelper& TKvWinControlHelperObj() {
  RegisterKvMessageNames();
  static TKvWinControlHelper helper;
  return helper;
}

}  // namespace kv
