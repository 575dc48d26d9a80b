// The window-procedure hook. The form's WindowProc holds a small function object that points
// at the hook's link; the link holds the hook (nullptr once it is gone) and the procedure that
// was in place before it. Walking the chain from the form's WindowProc through these function
// objects finds the hook that calls a given one, which is how a hook in the middle is spliced
// out.
#include "controls/uKvMessages.h"
#include "controls/uKvSkinHelper.h"
#include "platform/vcl/Forms.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvHookWindowProc)

struct TKvHookWindowProc::TLink {
  TKvHookWindowProc* Hook = nullptr;
  TWndMethod Saved;

  void Call(TMessage& message) {
    if (Hook != nullptr) Hook->NewWndProc(message);
    else if (Saved) Saved(message);
  }
};

namespace {

struct THookThunk {
  std::shared_ptr<TKvHookWindowProc::TLink> Link;

  void operator()(TMessage& message) const {
    // The message may unhook this very hook and so destroy this function object: work on a
    // copy of the link from here on.
    const auto link = Link;
    link->Call(message);
  }
};

bool IsThunkOf(const TWndMethod& proc, const TKvHookWindowProc::TLink* link) {
  const THookThunk* thunk = proc.target<THookThunk>();
  return thunk != nullptr && thunk->Link.get() == link;
}

}  // namespace

TKvHookWindowProc::TKvHookWindowProc(TComponent* owner) : TComponent(owner) {
  RegisterKvMessageNames();
  auto* form = dynamic_cast<TCustomForm*>(owner);
  if (form == nullptr || (form->ComponentState() & csDesigning) != 0) return;
  FDestForm = form;
  FLink = std::make_shared<TLink>();
  FLink->Hook = this;
  FLink->Saved = form->WindowProc;
  if (!FLink->Saved) FLink->Saved = [form](TMessage& m) { form->WndProc(m); };
  form->WindowProc = THookThunk{FLink};
}

TKvHookWindowProc::~TKvHookWindowProc() { Unhook(); }

void TKvHookWindowProc::NewWndProc(TMessage& message) {
  if (!FLink) return;
  // Passing the message on may destroy this hook; the link outlives it.
  const auto link = FLink;
  if (link->Saved) link->Saved(message);
}

void TKvHookWindowProc::Unhook() {
  if (!FLink) return;
  FLink->Hook = nullptr;
  TWndMethod* proc = &FDestForm->WindowProc;
  if (IsThunkOf(*proc, FLink.get())) {
    *proc = FLink->Saved;
  } else {
    // Find the hook whose saved procedure is this one and hand it what this one saved.
    while (const THookThunk* thunk = proc->target<THookThunk>()) {
      TLink& outer = *thunk->Link;
      if (IsThunkOf(outer.Saved, FLink.get())) {
        outer.Saved = FLink->Saved;
        break;
      }
      proc = &outer.Saved;
    }
  }
  FDestForm = nullptr;
}

}  // namespace kv
