/*
 * Implements component ownership, naming and free notifications. An owner lists its components in
 * FComponents and each one points back through FOwner. InsertComponent and RemoveComponent change
 * both sides together, with validation and Notification. Clean-up runs once, guarded by
 * FCleanedUp: it sets csDestroying, tells registered partners, frees owned components last first,
 * then leaves its owner. A free-notification link is kept in both partners' lists, so whichever is
 * destroyed first removes it from the other. DefineProperties streams the designer position packed
 * into FDesignInfo.
 */
#include "platform/rtl/Component.h"

#include <algorithm>

#include "platform/rtl/Consts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TComponent)
KV_IMPLEMENT_CLASS(TDataModule)

TComponent* OwnerAsComponent(TObject* owner) { return As<TComponent>(owner); }

namespace {
// Shared range check for index access, throwing EListError instead of reading past the vector.
TComponent* CheckedComponent(const std::vector<TComponent*>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size()))
    throw EListError(Format(consts::SListIndexError, {index}));
  return list[static_cast<size_t>(index)];
}
}  // namespace

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Deleted without Free(): do the clean-up now, with the derived parts already gone.
  if (!FCleanedUp) TComponent::BeforeDestruction();
}

void TComponent::BeforeDestruction() {
  // FCleanedUp makes clean-up run once, whether it arrives here first or through the destructor.
  if (FCleanedUp) return;
  FCleanedUp = true;
  // The order matters. Marking csDestroying first makes FreeNotification refuse new links during
  // clean-up. Partners are told next, then owned components are freed while this owner is intact,
  // and only then does it leave its own owner.
  Destroying();
  RemoveFreeNotifications();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Publish(TPublisher& p) {
  // Name is marked not stored, so it is not written with the other properties; Tag is written only
  // when it differs from 0.
  p.Str("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  p.Integer("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

TComponent* TComponent::Components(int index) const { return CheckedComponent(FComponents, index); }

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int index) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  const int count = static_cast<int>(list.size());
  // The index is clamped into [0, count-1]: -5 moves the component to the front and 99, in a list
  // of 4, to index 3. Unlike InsertComponent, no notification follows.
  index = std::clamp(index, 0, count - 1);
  const int cur = ComponentIndex();
  if (cur == index) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, this);
}

void TComponent::SetName(const String& name) {
  if (FName == name) return;
  // The empty name is allowed and skips the identifier check.
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError(Format(consts::SInvalidName, {name}));
  // With an owner, the owner checks for a duplicate among its components. Without one, this
  // component's own ValidateRename runs with a null component, which the default accepts.
  // ChangeName runs only after validation passes.
  if (FOwner) FOwner->ValidateRename(this, FName, name);
  else ValidateRename(nullptr, FName, name);
  ChangeName(name);
}

void TComponent::ValidateRename(TComponent* component, const String& curName,
                                const String& newName) {
  // The duplicate check runs only when the name really changes, ignoring case. Renaming Button1 to
  // BUTTON1 passes even though FindComponent would find the component itself.
  if (component && !SameText(curName, newName) && component->FOwner == this &&
      FindComponent(newName))
    throw EComponentError(Format(consts::SDuplicateName, {newName}));
}

void TComponent::ValidateContainer(TComponent* component) { component->ValidateInsert(this); }

void TComponent::SetDesigning(bool value, bool setChildren) {
  SetComponentStateFlags(csDesigning, value);
  // With setChildren the flag reaches the whole ownership subtree by recursion.
  if (setChildren)
    for (TComponent* c : FComponents) c->SetDesigning(value, true);
}

void TComponent::SetSubComponent(bool value) {
  if (value) FComponentStyle |= csSubComponent;
  else FComponentStyle &= ~static_cast<TComponentStyle>(csSubComponent);
}

void TComponent::SetComponentStateFlags(TComponentState flags, bool on) {
  if (on) FComponentState |= flags;
  else FComponentState &= ~flags;
}

// A raw list edit with no validation or notification; InsertComponent does those around it.
void TComponent::Insert(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
  auto it = std::find(FComponents.begin(), FComponents.end(), component);
  if (it != FComponents.end()) FComponents.erase(it);
  component->FOwner = nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->FOwner == this) return;
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  // First the component leaves its old owner, with that owner's notification. Then the container
  // and the name are checked against this owner's components, and only after that is it linked. If
  // validation throws, the component is left with no owner.
  component->ValidateContainer(this);
  ValidateRename(component, String(), component->FName);
  Insert(component);
  // A component inserted into a designing owner becomes designing, along with its own children.
  if (InState(csDesigning)) component->SetDesigning(true);
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  ValidateRemove(component);
  // Notification runs while the component is still listed, so owned components hear of it before
  // the link is cut.
  Notification(component, TOperation::opRemove);
  Remove(component);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    // Taking the last one each time gives the last-first order. Unlinking before Free clears
    // FOwner, so the component's own clean-up finds no owner to leave.
    TComponent* c = FComponents.back();
    // Siblings that asked for a free notification were not put on its list (they share the
    // owner, whose news reaches them), so the owner tells everyone before it goes.
    if (c->InState(csFreeNotification)) RemoveComponent(c);
    else Remove(c);
    c->Free();
  }
}

void TComponent::Destroying() { FComponentState |= csDestroying; }

TComponent* TComponent::FindComponent(std::u16string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // A component being removed also loses any free-notification link with this one, so neither list
  // keeps its pointer.
  if (operation == TOperation::opRemove && component) RemoveFreeNotification(component);
  // Owned components may free each other while hearing the news: walk backwards and re-clamp.
  for (int i = static_cast<int>(FComponents.size()) - 1; i >= 0; --i) {
    // With 5 components, the one at index 4 may free two others while it is being notified,
    // leaving 3. Then i becomes 3, and the continue's --i makes it 2, so the walk resumes at the
    // new last item.
    if (i >= static_cast<int>(FComponents.size())) {
      i = static_cast<int>(FComponents.size());
      continue;
    }
    FComponents[static_cast<size_t>(i)]->Notification(component, operation);
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (InState(csDestroying) || component->InState(csDestroying)) return;
  // Siblings under the same owner are not listed; only csFreeNotification is set, and
  // DestroyComponents then reaches them through the owner.
  if (!FOwner || component->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(component);
      // The recursive call lists this component in the partner. The partner's own recursive call
      // finds the entry already present and stops, so each pair is linked once on each side.
      component->FreeNotification(this);
    }
  }
  FComponentState |= csFreeNotification;
}

void TComponent::RemoveNotification(TComponent* component) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  RemoveNotification(component);
  // Breaks the link on both sides; a missing entry is ignored.
  component->RemoveNotification(this);
}

void TComponent::RemoveFreeNotifications() {
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    // The entry is popped and the partner's back-link dropped before notifying. The partner's
    // Notification then finds nothing left to erase on either side.
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, TOperation::opRemove);
  }
}

// Clears only csLoading; the reader clears csReading before calling Loaded.
void TComponent::Loaded() { FComponentState &= ~static_cast<TComponentState>(csLoading); }

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

void TComponent::ReadLeft(TReader& reader) {
  // Left is the low 16 bits and Top the high 16; each reader replaces one half and keeps the
  // other. FDesignInfo 0x00140000 (Top 20) with Left read as 35 gives 0x00140023.
  FDesignInfo = (FDesignInfo & 0xFFFF0000u) | (static_cast<uint32_t>(reader.ReadInteger()) & 0xFFFFu);
}

void TComponent::ReadTop(TReader& reader) {
  FDesignInfo = (FDesignInfo & 0xFFFFu) | (static_cast<uint32_t>(reader.ReadInteger()) << 16);
}

void TComponent::DefineProperties(TFiler& filer) {
  // Designer positions of non-visual components, as signed 16-bit Left and Top.
  const auto left = static_cast<int16_t>(FDesignInfo & 0xFFFF);
  const auto top = static_cast<int16_t>(FDesignInfo >> 16);
  // Values are captured when DefineProperties runs, and each is written only when non-zero.
  // Negative values round-trip: Left -1 is stored as 0xFFFF and read back as int16 -1.
  filer.DefineProperty("Left", [this](TReader& r) { ReadLeft(r); },
                       [left](TWriter& w) { w.WriteInteger(left); }, left != 0);
  filer.DefineProperty("Top", [this](TReader& r) { ReadTop(r); },
                       [top](TWriter& w) { w.WriteInteger(top); }, top != 0);
}

void TDataModule::GetChildren(const TGetChildProc& proc, TComponent* root) {
  TComponent::GetChildren(proc, root);
  // Owned components are listed only when this module is itself the root being streamed. They are
  // listed in list order, and components with a parent are skipped.
  if (root != this) return;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!c->HasParent()) proc(c);
  }
}

}  // namespace kv
