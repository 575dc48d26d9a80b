// The input method: contexts and their association with windows, the composition window,
// and the entry points through which a backend (or a test) composes text in the focus window.
// Every window starts with the shared default context; associating null turns the input
// method off for the window.
#include <map>

#include "platform/win/Input.h"
#include "platform/win/InputImpl.h"
#include "platform/win/MessageLoop.h"

namespace kv {

namespace win {

namespace {

struct TImeContext {
  COMPOSITIONFORM form;
  HWND formWindow = nullptr;  // the window whose client coordinates `form` is in
  String composition;
  String result;
  bool composing = false;
};

constexpr uintptr_t kDefaultContext = 0x20000;

struct TImeState {
  std::map<uintptr_t, TImeContext> contexts{{kDefaultContext, TImeContext()}};
  std::map<HWND, HIMC> associated;  // windows whose context is not the default one
  uintptr_t next = kDefaultContext + 1;
};

TImeState& IS() {
  static TImeState s;
  return s;
}

TImeContext* Context(HIMC imc) {
  auto it = IS().contexts.find(reinterpret_cast<uintptr_t>(imc));
  return it != IS().contexts.end() ? &it->second : nullptr;
}

// The focus window and its context, or null when nothing can compose.
HWND ComposingWindow(TImeContext*& ctx) {
  const HWND focus = GetFocus();
  ctx = focus != nullptr ? Context(ImmGetContext(focus)) : nullptr;
  return ctx != nullptr ? focus : nullptr;
}

void Start(HWND hwnd, TImeContext& ctx) {
  if (ctx.composing) return;
  ctx.composing = true;
  ctx.composition.clear();
  SendMessage(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
}

WPARAM LastUnit(const String& s) { return s.empty() ? 0 : s.back(); }

}  // namespace

void ResetImeState() { IS() = TImeState(); }

void ForgetImeWindow(HWND hwnd) {
  IS().associated.erase(hwnd);
  for (auto& [id, ctx] : IS().contexts)
    if (ctx.formWindow == hwnd) ctx.formWindow = nullptr;
}

// A window that changes its context while the focus is in it and the old one is composing:
// the composition ends without a result, so the old context does not stay half-way.
void EndCompositionOnDetach(HWND hwnd, HIMC old) {
  TImeContext* ctx = Context(old);
  if (ctx == nullptr || !ctx->composing || GetFocus() != hwnd) return;
  ctx->composing = false;
  ctx->composition.clear();
  SendMessage(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
}

}  // namespace win

using win::IS;

HIMC ImmGetContext(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  auto it = IS().associated.find(hwnd);
  if (it != IS().associated.end()) return it->second;
  return reinterpret_cast<HIMC>(win::kDefaultContext);
}

bool ImmReleaseContext(HWND hwnd, HIMC /*imc*/) { return IsWindow(hwnd); }

HIMC ImmAssociateContext(HWND hwnd, HIMC imc) {
  if (!IsWindow(hwnd)) return nullptr;
  const HIMC prev = ImmGetContext(hwnd);
  if (imc != nullptr && win::Context(imc) == nullptr) return nullptr;
  if (reinterpret_cast<uintptr_t>(imc) == win::kDefaultContext) IS().associated.erase(hwnd);
  else IS().associated[hwnd] = imc;
  if (imc != prev) win::EndCompositionOnDetach(hwnd, prev);
  return prev;
}

HIMC ImmCreateContext() {
  const uintptr_t id = IS().next++;
  IS().contexts.emplace(id, win::TImeContext());
  return reinterpret_cast<HIMC>(id);
}

bool ImmDestroyContext(HIMC imc) {
  const auto id = reinterpret_cast<uintptr_t>(imc);
  // The default context belongs to the system and cannot be destroyed.
  if (id == win::kDefaultContext) return false;
  return IS().contexts.erase(id) > 0;
}

bool ImmSetCompositionWindow(HIMC imc, const COMPOSITIONFORM& form) {
  win::TImeContext* ctx = win::Context(imc);
  if (ctx == nullptr) return false;
  ctx->form = form;
  // The form is in the client coordinates of the window using the context: the focus window.
  const HWND focus = GetFocus();
  ctx->formWindow = focus != nullptr && ImmGetContext(focus) == imc ? focus : nullptr;
  return true;
}

bool ImmGetCompositionWindow(HIMC imc, COMPOSITIONFORM& out) {
  const win::TImeContext* ctx = win::Context(imc);
  if (ctx == nullptr) return false;
  out = ctx->form;
  return true;
}

std::optional<TImeSpot> ImeSpot() {
  const HWND focus = GetFocus();
  const win::TImeContext* ctx = focus != nullptr ? win::Context(ImmGetContext(focus)) : nullptr;
  if (ctx == nullptr || ctx->formWindow != focus || ctx->form.dwStyle == CFS_DEFAULT) return std::nullopt;
  TPoint origin{0, 0};
  ClientToScreen(focus, origin);
  TImeSpot spot;
  spot.pos = {ctx->form.ptCurrentPos.X + origin.X, ctx->form.ptCurrentPos.Y + origin.Y};
  if ((ctx->form.dwStyle & CFS_RECT) != 0) {
    spot.area = ctx->form.rcArea;
    OffsetRect(spot.area, origin.X, origin.Y);
  }
  return spot;
}

String ImmGetCompositionString(HIMC imc, DWORD index) {
  const win::TImeContext* ctx = win::Context(imc);
  if (ctx == nullptr) return String();
  if (index == GCS_COMPSTR) return ctx->composition;
  if (index == GCS_RESULTSTR) return ctx->result;
  return String();
}

void ImeStartComposition() {
  win::TImeContext* ctx = nullptr;
  if (HWND hwnd = win::ComposingWindow(ctx)) win::Start(hwnd, *ctx);
}

void ImeUpdateComposition(const String& text) {
  win::TImeContext* ctx = nullptr;
  const HWND hwnd = win::ComposingWindow(ctx);
  if (hwnd == nullptr) return;
  win::Start(hwnd, *ctx);
  if ((ctx = win::Context(ImmGetContext(hwnd))) == nullptr) return;
  ctx->composition = text;
  SendMessage(hwnd, WM_IME_COMPOSITION, win::LastUnit(text), GCS_COMPSTR | GCS_CURSORPOS);
}

// Without a context (input method off for the window) the text arrives as typed characters.
void ImeCommit(const String& text) {
  win::TImeContext* ctx = nullptr;
  const HWND hwnd = win::ComposingWindow(ctx);
  if (hwnd == nullptr) {
    if (HWND focus = GetFocus())
      for (char16_t c : text) SendMessage(focus, WM_CHAR, c, 1);
    return;
  }
  win::Start(hwnd, *ctx);
  if ((ctx = win::Context(ImmGetContext(hwnd))) == nullptr) return;
  ctx->composition.clear();
  ctx->result = text;
  SendMessage(hwnd, WM_IME_COMPOSITION, win::LastUnit(text), GCS_RESULTSTR);
  if ((ctx = win::Context(ImmGetContext(hwnd))) != nullptr) ctx->composing = false;
  SendMessage(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
}

}  // namespace kv
