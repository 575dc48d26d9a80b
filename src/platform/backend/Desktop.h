// Choosing the desktop a program runs on, at run time.
#pragma once

#include <memory>
#include <string>

#include "platform/win/Backend.h"

namespace kv {

enum class TBackendKind { Headless, X11 };

// `requested` when not empty ("headless" or "x11"), else $KV_BACKEND when set, else x11 when
// $DISPLAY is set and headless otherwise. An unknown name raises EArgumentException.
TBackendKind ChooseBackend(const std::string& requested = std::string());
const char* BackendName(TBackendKind kind);

// Makes the desktop (installed as the window system's backend while it lives). An X11
// desktop raises EX11Error when the display cannot be opened.
std::unique_ptr<TWindowBackend> MakeDesktop(TBackendKind kind);

}  // namespace kv
