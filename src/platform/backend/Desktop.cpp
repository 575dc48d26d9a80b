/*
 * Picks the desktop backend from a requested name or the environment, and builds the matching
 * desktop; any kind other than X11 gets the headless one.
 */
#include "platform/backend/Desktop.h"

#include <cstdlib>

#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/backend/x11/X11Desktop.h"

namespace kv {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

}  // namespace

TBackendKind ChooseBackend(const std::string& requested) {
  std::string name = requested.empty() ? Env("KV_BACKEND") : requested;
  // With no name from either source, DISPLAY decides: any non-empty value gives x11, and an unset
  // or empty one gives headless.
  if (name.empty()) name = Env("DISPLAY").empty() ? "headless" : "x11";
  if (name == "headless") return TBackendKind::Headless;
  if (name == "x11") return TBackendKind::X11;
  throw EArgumentException("Unknown backend \"" + name + "\" (use headless or x11)");
}

// Any kind other than X11 is named headless, which matches MakeDesktop's fallback.
const char* BackendName(TBackendKind kind) { return kind == TBackendKind::X11 ? "x11" : "headless"; }

std::unique_ptr<TWindowBackend> MakeDesktop(TBackendKind kind) {
  if (kind == TBackendKind::X11) return std::make_unique<TX11Desktop>();
  return std::make_unique<THeadlessDesktop>();
}

}  // namespace kv
