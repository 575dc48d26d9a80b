/*
 * Builds menus as a tree of TMenuItem: each item keeps its parent and an ordered list of
 * sub-items. A TMenu owns a root item whose FMenu points back to it. A change to any item walks up
 * to that root and calls the menu's OnChange, and a tree with no menu at its root calls nothing.
 * Form streaming goes through GetChildren, SetParentComponent and SetChildOrder. A popup stores
 * its point, calls OnPopup and then runs the one menu loop shared by the whole program.
 */
#include "platform/vcl/Menus.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/ImgList.h"

namespace kv {

KV_IMPLEMENT_CLASS(TMenuItem)
KV_IMPLEMENT_CLASS(TMenu)
KV_IMPLEMENT_CLASS(TPopupMenu)
KV_IMPLEMENT_CLASS(TMainMenu)

namespace {
// Form files name menus and their items by class.
const bool kRegistered = (RegisterClass<TMenuItem>(), RegisterClass<TPopupMenu>(), RegisterClass<TMainMenu>(), true);
// Set through SetPopupMenuLoop; while it is empty, Popup only stores the point and calls OnPopup.
TPopupMenu::TMenuLoop gMenuLoop;
const TEnumNames kPopupAlignmentNames = {"paLeft", "paRight", "paCenter"};
}  // namespace

// --- TMenuItem

void TMenuItem::Publish(TPublisher& p) {
  p.Str("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  p.Bool("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(0);
  p.Bool("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(1);
  p.Bool("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(1);
  p.Bool("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(0);
  p.Bool("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(0);
  p.Bool("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck).Default(0);
  p.Integer("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
  p.Integer("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
  p.Integer("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0);
  p.Str("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  p.Event("OnClick", &TMenuItem::OnClick);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}
TMenuItem::~TMenuItem() = default;

void TMenuItem::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // The item leaves its parent first, then each sub-item is unlinked from the back before any
  // freeing.
  if (FParent != nullptr) FParent->Remove(this);
  // Sub-items owned by nobody go with their parent; owned ones are only unlinked.
  while (!FItems.empty()) {
    TMenuItem* item = FItems.back();
    Remove(item);
    if (item->Owner() == nullptr) item->Free();
  }
}

void TMenuItem::Changed() {
  if (TMenu* m = GetParentMenu(); m != nullptr && m->OnChange) m->OnChange(m);
}

void TMenuItem::SetCaption(const String& v) {
  if (FCaption == v) return;
  FCaption = v;
  Changed();
}

void TMenuItem::SetChecked(bool v) {
  if (FChecked == v) return;
  FChecked = v;
  // Checking a radio item unchecks the others of its group under the same parent.
  if (v && FRadioItem && FParent != nullptr)
    for (TMenuItem* s : FParent->FItems)
      if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->FChecked = false;
  // The other radio items in the group have their fields cleared directly, so the whole change
  // calls Changed once.
  Changed();
}

void TMenuItem::SetEnabled(bool v) {
  if (FEnabled == v) return;
  FEnabled = v;
  Changed();
}

void TMenuItem::SetVisible(bool v) {
  if (FVisible == v) return;
  FVisible = v;
  Changed();
}

void TMenuItem::SetDefault(bool v) {
  if (FDefault == v) return;
  if (v && FParent != nullptr)
    for (TMenuItem* s : FParent->FItems) s->FDefault = false;
  FDefault = v;
  Changed();
}

void TMenuItem::SetRadioItem(bool v) {
  if (FRadioItem == v) return;
  FRadioItem = v;
  if (FChecked && v) SetChecked(true);
  Changed();
}

void TMenuItem::SetGroupIndex(uint8_t v) {
  FGroupIndex = v;
  if (FChecked && FRadioItem) {
    // The flag is cleared first so that SetChecked does not return early and can uncheck the
    // members of the new group.
    FChecked = false;
    SetChecked(true);
  }
}

void TMenuItem::SetImageIndex(int v) {
  if (FImageIndex == v) return;
  FImageIndex = v;
  Changed();
}

int TMenuItem::MenuIndex() const { return FParent != nullptr ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int index) {
  if (FParent == nullptr) return;
  TMenuItem* p = FParent;
  p->Remove(this);
  // The index is clamped against the count after removal, e.g. 10 among 3 other items puts this
  // one last.
  p->Insert(std::clamp(index, 0, p->Count()), this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (item == nullptr) return;
  // The walk checks this item and its parents; inserting any of them would make a loop.
  if (item->FParent != nullptr) throw EInvalidOperation("Menu inserted twice");
  for (TMenuItem* p = this; p != nullptr; p = p->FParent)
    if (p == item) throw EInvalidOperation("A menu item cannot hold itself");
  // An index equal to Count appends.
  if (index < 0 || index > Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  FItems.insert(FItems.begin() + index, item);
  item->FParent = this;
  Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  // An item that is not a sub-item is ignored.
  if (it == FItems.end()) return;
  FItems.erase(it);
  item->FParent = nullptr;
  Changed();
}

void TMenuItem::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  // Delete only unlinks the item. Clear below frees every sub-item, whatever its owner.
  Remove(FItems[static_cast<size_t>(index)]);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) {
    TMenuItem* item = FItems.back();
    Remove(item);
    item->Free();
  }
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenuItem* TMenuItem::Find(const String& caption) const {
  for (TMenuItem* i : FItems)
    if (SameText(i->FCaption, caption)) return i;
  return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->FParent != nullptr) i = i->FParent;
  return i->FMenu;
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // A plain item toggles, while a radio item always ends up checked.
  if (FAutoCheck) SetChecked(!FChecked || FRadioItem);
  if (OnClick) OnClick(this);
}

TComponent* TMenuItem::GetParentComponent() const {
  // Top-level items name the menu, deeper ones their item, matching what SetParentComponent
  // accepts.
  if (FParent != nullptr && FParent->FMenu != nullptr) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* value) {
  if (FParent != nullptr) FParent->Remove(this);
  if (auto* m = dynamic_cast<TMenu*>(value)) m->Items()->Add(this);
  else if (auto* i = dynamic_cast<TMenuItem*>(value)) i->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& proc, TComponent*) {
  for (TMenuItem* i : FItems) proc(i);
}

void TMenuItem::SetChildOrder(TComponent* child, int order) {
  // Only direct sub-items are reordered.
  if (auto* i = dynamic_cast<TMenuItem*>(child); i != nullptr && i->FParent == this) i->SetMenuIndex(order);
}

// --- TMenu

void TMenu::Publish(TPublisher& p) {
  p.Component("Images", &TMenu::Images, &TMenu::SetImages);
  p.Bool("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(0);
}

// The root item has no owner and lives exactly as long as the menu.
TMenu::TMenu(TComponent* owner) : TComponent(owner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  FItems->FMenu = this;
}

TMenu::~TMenu() = default;

void TMenu::SetImages(TCustomImageList* value) {
  FImages = value;
  // This asks to be told when the image list goes, so that Notification can clear FImages.
  if (value != nullptr) value->FreeNotification(this);
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FImages) FImages = nullptr;
}

void TMenu::GetChildren(const TGetChildProc& proc, TComponent* root) { FItems->GetChildren(proc, root); }

void TMenu::SetChildOrder(TComponent* child, int order) { FItems->SetChildOrder(child, order); }

// --- TPopupMenu

void TPopupMenu::Publish(TPublisher& p) {
  p.Bool("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(1);
  p.Enum("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment, kPopupAlignmentNames).Default(paLeft);
  p.Event("OnPopup", &TPopupMenu::OnPopup);
}

void TPopupMenu::SetPopupMenuLoop(TMenuLoop loop) { gMenuLoop = std::move(loop); }

void TPopupMenu::Popup(int x, int y) {
  // The point is stored before OnPopup runs, and the loop is given the stored point.
  FPopupPoint = {x, y};
  if (OnPopup) OnPopup(this);
  if (gMenuLoop) gMenuLoop(*this, FPopupPoint);
}

}  // namespace kv
