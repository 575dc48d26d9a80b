// Taking over a form's window procedure (TKvHookWindowProc), and the two process-wide lists
// through which any part of the library finds the skinned forms (TKvFormSkinHelper) and the
// skinned controls (TKvWinControlHelper).
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/win/WinTypes.h"

namespace kv {

class TControl;
class TCustomForm;
class TKvSkinForm;

// A component that puts its NewWndProc in front of its owner form's WindowProc for its
// lifetime. Descendants override NewWndProc, answer what they handle and pass the rest on
// with the inherited NewWndProc, which calls the procedure that was in place before.
//
// Several hooks on one form form a chain, the last created called first, and the form's own
// procedure after all of them. A hook may be destroyed in any order: one in the middle of the
// chain is spliced out, so the hooks before and after it keep working. Should something other
// than a hook have taken over the form's WindowProc after this hook, the chain cannot be
// spliced there; the destroyed hook's place then passes messages straight on.
class TKvHookWindowProc : public TComponent {
  KV_CLASS(TKvHookWindowProc, TComponent)
 public:
  // Hooks the owner when it is a form and not being designed; any other owner hooks nothing.
  explicit TKvHookWindowProc(TComponent* owner);
  ~TKvHookWindowProc() override;
  static void Publish(TPublisher&) {}

  // The hooked form; nullptr when nothing is hooked.
  TCustomForm* DestForm() const { return FDestForm; }

  // The link a hook leaves in the chain; shared so that whoever holds the hook's procedure
  // never calls into a destroyed hook.
  struct TLink;

 protected:
  // Calls the procedure that was in place when this hook was made, if any.
  virtual void NewWndProc(TMessage& message);

  TCustomForm* FDestForm = nullptr;

 private:
  void Unhook();
  std::shared_ptr<TLink> FLink;
};

struct TFormSkinHelperDataRec {
  TCustomForm* Form = nullptr;
  TKvSkinForm* KvSkinObj = nullptr;
};
using PFormSkinHelperData = TFormSkinHelperDataRec*;

// The skinned forms in the order they registered. Searches are linear.
class TKvFormSkinHelper {
 public:
  void Add(TCustomForm* form, TKvSkinForm* skinForm);
  // Removes the first record of the form; nothing when there is none.
  void Remove(TCustomForm* form);
  int IndexOf(const TCustomForm* form) const;
  // The first record of the form, or nullptr.
  PFormSkinHelperData Get(const TCustomForm* form) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  PFormSkinHelperData Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }

 private:
  std::vector<std::unique_ptr<TFormSkinHelperDataRec>> FItems;
};

// The skinned controls alive at run time, in the order they registered (not owned).
class TKvWinControlHelper {
 public:
  const std::vector<TControl*>& Items() const { return FItems; }
  void Add(TControl* control);
  // Removes the control's first entry; nothing when it is not listed.
  void Remove(TControl* control);
  int IndexOf(const TControl* control) const;

 private:
  std::vector<TControl*> FItems;
};

// The process-wide lists, made on first use and freed when the program ends.
TKvFormSkinHelper& TKvFormSkinHelperObj();
TKvWinControlHelper& TKvWinControlHelperObj();

}  // namespace kv
