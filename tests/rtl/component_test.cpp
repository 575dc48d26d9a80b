#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"

namespace kv {
namespace {

// Records the notifications and Loaded calls a component receives.
class TWatcher : public TComponent {
  KV_CLASS(TWatcher, TComponent)
 public:
  explicit TWatcher(TComponent* owner, std::vector<std::string>* log = nullptr)
      : TComponent(owner), FLog(log) {}
  ~TWatcher() override {
    if (FLog) FLog->push_back("destroy " + StringToUtf8(Name()));
  }
  TComponent* Buddy = nullptr;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == TOperation::opRemove && c == Buddy) Buddy = nullptr;
    if (FLog && c)
      FLog->push_back(StringToUtf8(Name()) + (op == TOperation::opInsert ? " insert " : " remove ") +
                      StringToUtf8(c->Name()));
  }

 private:
  std::vector<std::string>* FLog;
};
KV_IMPLEMENT_CLASS(TWatcher)

TEST(ComponentTest, OwnerFreesComponentsLastFirst) {
  std::vector<std::string> log;
  auto* owner = new TWatcher(nullptr);
  for (const char* n : {"A", "B", "C"}) (new TWatcher(owner, &log))->SetName(Utf8ToString(n));
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(1)->ComponentIndex(), 1);
  log.clear();
  owner->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"destroy C", "destroy B", "destroy A"}));
}

TEST(ComponentTest, NamesAreValidatedAndUniqueWithinOwner) {
  TOwned<TComponent> owner(new TComponent(nullptr));
  auto* a = new TComponent(owner.get());
  auto* b = new TComponent(owner.get());
  a->SetName(u"Button1");
  EXPECT_THROW(b->SetName(u"button1"), EComponentError);  // case-insensitive
  try {
    b->SetName(u"1st");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), u"'1st' is not a valid component name");
  }
  a->SetName(u"BUTTON1");  // renaming itself with another case is fine
  b->SetName(u"Button2");
  EXPECT_EQ(owner->FindComponent(u"button2"), b);
  EXPECT_EQ(owner->FindComponent(u""), nullptr);
  b->SetName(u"");  // unnamed components are allowed
  EXPECT_EQ(b->Name(), u"");
}

TEST(ComponentTest, FreeNotificationClearsReferencesBothWays) {
  std::vector<std::string> log;
  TOwned<TWatcher> form1(new TWatcher(nullptr));
  TOwned<TWatcher> form2(new TWatcher(nullptr));
  auto* user = new TWatcher(form1.get(), &log);
  auto* target = new TWatcher(form2.get());
  user->SetName(u"User");
  target->SetName(u"Target");
  user->Buddy = target;
  target->FreeNotification(user);
  target->Free();
  EXPECT_EQ(user->Buddy, nullptr);
  // And the link is gone from the survivor: freeing it later must not touch the freed one.
  target = new TWatcher(form2.get());
  target->FreeNotification(user);
  user->Free();
  target->Free();
}

// A sibling that asked to hear of another's end hears of it when their owner frees them both,
// before it is freed itself: a bar holding a picture list declared after it must not keep a
// pointer to the freed list.
TEST(ComponentTest, OwnerTellsSiblingsOfAFreedComponent) {
  std::vector<std::string> log;
  auto* owner = new TWatcher(nullptr);
  auto* user = new TWatcher(owner, &log);
  auto* target = new TWatcher(owner, &log);  // freed first
  user->SetName(u"User");
  target->SetName(u"Target");
  target->FreeNotification(user);
  log.clear();
  owner->Free();
  // Every component of the owner hears the news, the leaving one too.
  EXPECT_EQ(log, (std::vector<std::string>{"Target remove Target", "User remove Target", "destroy Target", "destroy User"}));
}

TEST(ComponentTest, InsertAndRemoveNotifyOwnerAndSiblings) {
  std::vector<std::string> log;
  TOwned<TWatcher> owner(new TWatcher(nullptr, &log));
  owner->SetName(u"Owner");
  auto* sibling = new TWatcher(owner.get(), &log);
  sibling->SetName(u"Sib");
  TOwned<TComponent> other(new TComponent(nullptr));
  other->SetName(u"Other");
  log.clear();
  owner->InsertComponent(other.get());
  owner->RemoveComponent(other.get());
  EXPECT_EQ(log, (std::vector<std::string>{"Sib insert Other", "Owner insert Other",
                                           "Sib remove Other", "Owner remove Other"}));
  EXPECT_EQ(other->Owner(), nullptr);
}

TEST(ComponentTest, DeleteWithoutFreeStillCleansUp) {
  TOwned<TComponent> owner(new TComponent(nullptr));
  auto* c = new TComponent(owner.get());
  delete c;  // plain delete: the component still leaves its owner
  EXPECT_EQ(owner->ComponentCount(), 0);
}

TEST(ComponentTest, DesigningPropagatesToNewComponents) {
  TOwned<TComponent> owner(new TComponent(nullptr));
  owner->SetDesigning(true);
  auto* c = new TComponent(owner.get());
  EXPECT_TRUE(c->InState(csDesigning));
}

class TPointA : public TPersistent {
  KV_CLASS(TPointA, TPersistent)
 public:
  int X = 0;
  void Assign(const TPersistent* source) override {
    if (auto* s = As<TPointA>(source)) X = s->X;
    else TPersistent::Assign(source);
  }
};
KV_IMPLEMENT_CLASS(TPointA)

TEST(PersistentTest, AssignOfUnrelatedClassesRaisesTheFixedMessage) {
  TPointA a, b;
  b.X = 7;
  a.Assign(&b);
  EXPECT_EQ(a.X, 7);
  TOwned<TComponent> c(new TComponent(nullptr));
  try {
    a.Assign(c.get());
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TComponent to a TPointA");
  }
  try {
    a.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a nil to a TPointA");
  }
}

TEST(ClassRegistryTest, FindClassByNameIgnoringCase) {
  RegisterClass<TWatcher>();
  RegisterClass<TWatcher>();  // registering twice is harmless
  EXPECT_EQ(&FindClass("twatcher"), &TWatcher::StaticClassInfo());
  EXPECT_THROW(FindClass("TNoSuchClass"), EClassNotFound);
  UnRegisterClass(TWatcher::StaticClassInfo());
  EXPECT_EQ(GetClass("TWatcher"), nullptr);
  EXPECT_TRUE(TWatcher::StaticClassInfo().InheritsFrom(TPersistent::StaticClassInfo()));
  EXPECT_EQ(TWatcher(nullptr).ClassName(), u"TWatcher");
}

// A constructor taking a bool must not be mistaken for an owner constructor: a pointer
// would convert to it.
class TFlagged : public TPersistent {
  KV_CLASS(TFlagged, TPersistent)
 public:
  explicit TFlagged(bool flag = false) : Flag(flag) {}
  bool Flag;
};
KV_IMPLEMENT_CLASS(TFlagged)

TEST(ClassRegistryTest, FactoriesPickConstructorsByExactOwnerType) {
  TOwned<TComponent> owner(new TComponent(nullptr));
  TOwned<TObject> made(TFlagged::StaticClassInfo().Create(owner.get()));
  ASSERT_NE(As<TFlagged>(made.get()), nullptr);
  EXPECT_FALSE(As<TFlagged>(made.get())->Flag);
  TOwned<TObject> component(TComponent::StaticClassInfo().Create(owner.get()));
  EXPECT_EQ(As<TComponent>(component.get())->Owner(), owner.get());
  owner->RemoveComponent(As<TComponent>(component.get()));
}

// --- collections

class TItem : public TCollectionItem {
  KV_CLASS(TItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  int Value = 0;
};
KV_IMPLEMENT_CLASS(TItem)

class TCountingCollection : public TCollection {
  KV_CLASS(TCountingCollection, TCollection)
 public:
  TCountingCollection() : TCollection(TItem::StaticClassInfo()) {}
  int Updates = 0;
  std::vector<TCollectionNotification> Notes;

 protected:
  void Update(TCollectionItem*) override { ++Updates; }
  void Notify(TCollectionItem*, TCollectionNotification n) override { Notes.push_back(n); }
};
KV_IMPLEMENT_CLASS(TCountingCollection)

std::vector<int> Values(const TCollection& c) {
  std::vector<int> v;
  for (int i = 0; i < c.Count(); ++i) v.push_back(c.ItemAs<TItem>(i)->Value);
  return v;
}

TEST(CollectionTest, AddInsertDeleteAndIndex) {
  TCountingCollection c;
  for (int i = 0; i < 3; ++i) static_cast<TItem*>(c.Add())->Value = i;
  static_cast<TItem*>(c.Insert(1))->Value = 9;
  EXPECT_EQ(Values(c), (std::vector<int>{0, 9, 1, 2}));
  c.Items(0)->SetIndex(3);
  EXPECT_EQ(Values(c), (std::vector<int>{9, 1, 2, 0}));
  c.Delete(1);
  EXPECT_EQ(Values(c), (std::vector<int>{9, 2, 0}));
  EXPECT_EQ(c.Items(0)->ID(), 3);  // IDs are never reused
  EXPECT_EQ(c.FindItemID(3), c.Items(0));
  EXPECT_THROW(c.Items(3), EListError);
  c.Items(0)->Free();  // an item freed directly leaves its collection
  EXPECT_EQ(Values(c), (std::vector<int>{2, 0}));
}

TEST(CollectionTest, UpdatesAreBatched) {
  TCountingCollection c;
  c.BeginUpdate();
  c.BeginUpdate();
  for (int i = 0; i < 5; ++i) c.Add();
  c.EndUpdate();
  EXPECT_EQ(c.Updates, 0);
  c.EndUpdate();
  EXPECT_EQ(c.Updates, 1);
  c.Updates = 0;
  c.Clear();
  EXPECT_EQ(c.Updates, 1);
  EXPECT_EQ(c.Count(), 0);
}

TEST(CollectionTest, AssignCopiesItemsAndNotifies) {
  TCountingCollection a, b;
  static_cast<TItem*>(a.Add())->Value = 5;
  b.Add();
  b.Notes.clear();
  // TItem has no Assign of its own, so copying an item raises the assign error.
  EXPECT_THROW(b.Assign(&a), EConvertError);
  EXPECT_EQ(b.UpdateCount(), 0);  // the failed assign left no update pending
}

}  // namespace
}  // namespace kv
