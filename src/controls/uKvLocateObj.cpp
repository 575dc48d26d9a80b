/*
 * Implements the streaming and change notices of the two value objects in uKvLocateObj.h. Publish
 * lists each property with its getter, setter and default for the streaming system. Every setter
 * goes through Store, and OnChange is raised only when Store reports that the field took a new
 * value. Assign copies through those same setters, so copying raises one notice for each field
 * that differs.
 */
#include "controls/uKvLocateObj.h"

#include "platform/rtl/Store.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvLocateObj)
KV_IMPLEMENT_CLASS(TKvSpaceSize)

namespace {

// The names follow the order of TKvAlign: agLeft first, then agRight.
const TEnumNames kAlignNames = {"agLeft", "agRight"};
// Edit items hold these as sub-objects; streams find them by class name.
const bool kRegistered = (RegisterClass<TKvLocateObj>(), RegisterClass<TKvSpaceSize>(), true);

}  // namespace

void TKvLocateObj::Publish(TPublisher& p) {
  p.Integer("X", &TKvLocateObj::X, &TKvLocateObj::SetX).Default(0);
  p.Integer("Y", &TKvLocateObj::Y, &TKvLocateObj::SetY).Default(0);
  p.Enum("Align", &TKvLocateObj::Align, &TKvLocateObj::SetAlign, kAlignNames).Default(agLeft);
  p.Event("OnChange", &TKvLocateObj::FOnChange);
}

void TKvLocateObj::Assign(const TPersistent* source) {
  // As gives nullptr for any source that is not a TKvLocateObj, and that case is handed to the
  // inherited Assign.
  const TKvLocateObj* other = As<TKvLocateObj>(source);
  if (other == nullptr) {
    inherited::Assign(source);
    return;
  }
  // Going through the setters means each differing field raises its own OnChange. For example,
  // copying X=5, Y=7 onto X=0, Y=7 fires once.
  SetX(other->FX);
  SetY(other->FY);
  SetAlign(other->FAlign);
}

void TKvLocateObj::SetX(int value) {
  if (Store(FX, value)) FOnChange(this);
}

void TKvLocateObj::SetY(int value) {
  if (Store(FY, value)) FOnChange(this);
}

void TKvLocateObj::SetAlign(TKvAlign value) {
  if (Store(FAlign, value)) FOnChange(this);
}

void TKvSpaceSize::Publish(TPublisher& p) {
  p.Bool("Active", &TKvSpaceSize::Active, &TKvSpaceSize::SetActive).Default(true);
  p.Integer("Left", &TKvSpaceSize::Left, &TKvSpaceSize::SetLeft).Default(0);
  p.Integer("Top", &TKvSpaceSize::Top, &TKvSpaceSize::SetTop).Default(0);
  p.Integer("Right", &TKvSpaceSize::Right, &TKvSpaceSize::SetRight).Default(0);
  p.Integer("Bottom", &TKvSpaceSize::Bottom, &TKvSpaceSize::SetBottom).Default(0);
  p.Event("OnChange", &TKvSpaceSize::FOnChange);
}

// This one helper serves all five setters: the field is stored, and OnChange is raised only on a
// real change.
template <class T>
void TKvSpaceSize::Change(T& field, T value) {
  if (Store(field, value)) FOnChange(this);
}

void TKvSpaceSize::SetActive(bool value) { Change(FActive, value); }
void TKvSpaceSize::SetLeft(int value) { Change(FLeft, value); }
void TKvSpaceSize::SetTop(int value) { Change(FTop, value); }
void TKvSpaceSize::SetRight(int value) { Change(FRight, value); }
void TKvSpaceSize::SetBottom(int value) { Change(FBottom, value); }

}  // namespace kv
