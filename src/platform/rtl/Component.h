// TComponent: the owner chain, names, free notifications and the loading protocol, with the
// platform's semantics. An owner frees its components, last first; freeing a component
// notifies every component that asked for a free notification; renames are validated against
// the owner's other components.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/Persistent.h"

namespace kv {

class TComponent;

enum TComponentStateFlag : uint32_t {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csWriting = 1u << 2,
  csDestroying = 1u << 3,
  csDesigning = 1u << 4,
  csAncestor = 1u << 5,
  csUpdating = 1u << 6,
  csFixups = 1u << 7,
  csFreeNotification = 1u << 8,
  csInline = 1u << 9,
  csDesignInstance = 1u << 10,
};
using TComponentState = uint32_t;

enum TComponentStyleFlag : uint32_t {
  csInheritable = 1u << 0,
  csCheckPropAvail = 1u << 1,
  csSubComponent = 1u << 2,
  csTransient = 1u << 3,
};
using TComponentStyle = uint32_t;

enum class TOperation { opInsert, opRemove };

using TGetChildProc = std::function<void(TComponent*)>;

class TComponent : public TPersistent {
  KV_CLASS(TComponent, TPersistent)
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher& p);

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const;
  // Position in the owner's list; -1 without an owner.
  int ComponentIndex() const;
  void SetComponentIndex(int index);

  const String& Name() const { return FName; }
  // Raises EComponentError for a name that is not an identifier or is taken in the owner.
  virtual void SetName(const String& name);
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t tag) { FTag = tag; }
  TComponentState ComponentState() const { return FComponentState; }
  bool InState(TComponentStateFlag f) const { return (FComponentState & f) != 0; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  // Position of a non-visual component on a designer surface: Left in the low word, Top high.
  uint32_t DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(uint32_t v) { FDesignInfo = v; }
  void SetDesigning(bool value, bool setChildren = true);
  void SetSubComponent(bool value);

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees every owned component, last first.
  void DestroyComponents();
  // Marks this component as being destroyed (csDestroying); called by the destruction path.
  void Destroying();
  // Case-insensitive search among the owned components; nullptr when absent or `name` empty.
  TComponent* FindComponent(std::u16string_view name) const;

  // Asks that `component` be told (Notification opRemove) when this one is freed, and the
  // other way round. Nothing is registered while either is being destroyed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  String GetNamePath() const override { return FName; }
  void DefineProperties(TFiler& filer) override;

  // Streaming protocol. GetChildren lists the components a stream writes inside this one.
  virtual void GetChildren(const TGetChildProc& proc, TComponent* root);
  // Who owns, and who parents, the children a stream reads inside this component.
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return nullptr; }
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent*) {}
  virtual void SetChildOrder(TComponent*, int) {}

  // Sets or clears state flags; for the framework's readers and designers.
  void SetComponentStateFlags(TComponentState flags, bool on);

 protected:
  // Tells this component that `component` is being inserted into or removed from an owner it
  // knows, or is being freed. The default passes the news to every owned component.
  virtual void Notification(TComponent* component, TOperation operation);
  // Called once the whole stream this component came from has been read.
  virtual void Loaded();
  virtual void ValidateRename(TComponent* component, const String& curName, const String& newName);
  virtual void ValidateInsert(TComponent*) {}
  virtual void ValidateRemove(TComponent*) {}
  virtual void ValidateContainer(TComponent* component);
  virtual void ChangeName(const String& newName) { FName = newName; }

 private:
  friend class TComponentReader;
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  void RemoveNotification(TComponent* component);
  void RemoveFreeNotifications();
  void ReadLeft(TReader& reader);
  void ReadTop(TReader& reader);

  TComponent* FOwner = nullptr;
  String FName;
  intptr_t FTag = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState = 0;
  TComponentStyle FComponentStyle = csInheritable;
  uint32_t FDesignInfo = 0;
  bool FCleanedUp = false;
};

// A container of non-visual components (data modules hold skins and image lists). Streams
// write its owned components as its children.
class TDataModule : public TComponent {
  KV_CLASS(TDataModule, TComponent)
 public:
  explicit TDataModule(TComponent* owner) : TComponent(owner) {}
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }
};

}  // namespace kv
