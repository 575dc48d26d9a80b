// The clipboard as the CLIPBOARD selection: as owner we answer TARGETS, UTF8_STRING, TEXT and
// STRING; as requester we ask for UTF8_STRING (then STRING) and read INCR transfers. Text
// from other clients is capped and waited for at most a second, so a stuck owner cannot
// hang the program; text is UTF-8 checked by the decoder (bad bytes become U+FFFD).
#include <poll.h>

#include "platform/backend/x11/X11Impl.h"
#include <X11/Xatom.h>

namespace kv::x11 {

namespace {

constexpr size_t kMaxClipboardBytes = 64u << 20;
constexpr uint64_t kAnswerTimeoutMs = 1000;

std::string ToLatin1(const std::string& utf8) {
  const String text = Utf8ToString(utf8);
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

// Waits for an event that pred accepts, answering selection requests meanwhile (the owner
// may be ourselves in another role). Other events stay queued for the message loop.
template <class Pred>
bool WaitFor(TX11State& s, XEvent& ev, Pred pred) {
  const uint64_t end = MonotonicMs() + kAnswerTimeoutMs;
  for (;;) {
    XEvent req;
    while (XCheckTypedEvent(s.dpy, SelectionRequest, &req) != 0) HandleSelectionRequest(s, req.xselectionrequest);
    if (XCheckIfEvent(s.dpy, &ev, [](Display*, XEvent* e, XPointer p) -> Bool {
          return (*reinterpret_cast<Pred*>(p))(*e) ? True : False;
        }, reinterpret_cast<XPointer>(&pred)) != 0)
      return true;
    const uint64_t now = MonotonicMs();
    if (now >= end) return false;
    pollfd fd{ConnectionNumber(s.dpy), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<uint64_t>(end - now, 50)));
  }
}

// Reads and deletes the property; false on failure. type tells INCR apart.
bool TakeProperty(TX11State& s, Atom property, Atom& type, std::string& out) {
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const long maxLongs = static_cast<long>(kMaxClipboardBytes / 4);
  if (XGetWindowProperty(s.dpy, s.helper, property, 0, maxLongs, True, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success)
    return false;
  const bool ok = after == 0 && (count == 0 || format == 8 || type == s.atoms.incr);
  if (ok && format == 8 && data != nullptr) out.append(reinterpret_cast<char*>(data), count);
  if (data != nullptr) XFree(data);
  return ok;
}

bool ReadIncremental(TX11State& s, Atom property, std::string& out) {
  for (;;) {
    XEvent ev;
    const bool got = WaitFor(s, ev, [&](const XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.window == s.helper && e.xproperty.atom == property &&
             e.xproperty.state == PropertyNewValue;
    });
    if (!got) return false;
    Atom type = None;
    const size_t before = out.size();
    if (!TakeProperty(s, property, type, out) || out.size() > kMaxClipboardBytes) return false;
    if (out.size() == before) return true;  // a zero-length piece ends the transfer
  }
}

std::optional<std::string> Convert(TX11State& s, Atom target) {
  const Atom property = s.atoms.kvSelection;
  XDeleteProperty(s.dpy, s.helper, property);
  XConvertSelection(s.dpy, s.atoms.clipboard, target, property, s.helper, s.lastEventTime);
  XEvent ev;
  if (!WaitFor(s, ev, [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == s.helper &&
               e.xselection.selection == s.atoms.clipboard;
      }) ||
      ev.xselection.property == None)
    return std::nullopt;
  Atom type = None;
  std::string out;
  if (!TakeProperty(s, property, type, out)) return std::nullopt;
  if (type == s.atoms.incr) {
    out.clear();
    if (!ReadIncremental(s, property, out)) return std::nullopt;
  }
  return out;
}

}  // namespace

bool OwnClipboard(TX11State& s, const std::string& utf8) {
  XSetSelectionOwner(s.dpy, s.atoms.clipboard, s.helper, s.lastEventTime);
  if (XGetSelectionOwner(s.dpy, s.atoms.clipboard) != s.helper) return false;
  s.clipboardOwned = utf8;
  return true;
}

std::optional<std::string> RequestClipboard(TX11State& s) {
  if (s.clipboardOwned) return s.clipboardOwned;
  if (XGetSelectionOwner(s.dpy, s.atoms.clipboard) == None) return std::nullopt;
  if (std::optional<std::string> utf8 = Convert(s, s.atoms.utf8String)) return utf8;
  if (std::optional<std::string> latin1 = Convert(s, XA_STRING)) return StringToUtf8(Latin1ToString(*latin1));
  return std::nullopt;
}

// Text larger than one request allows is refused rather than sent in pieces.
void HandleSelectionRequest(TX11State& s, const XSelectionRequestEvent& req) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = req.requestor;
  reply.xselection.selection = req.selection;
  reply.xselection.target = req.target;
  reply.xselection.time = req.time;
  reply.xselection.property = None;
  const Atom property = req.property != None ? req.property : req.target;  // obsolete clients
  const Atom a = s.atoms.clipboard == req.selection && s.clipboardOwned ? req.target : None;
  const size_t maxBytes = static_cast<size_t>(XExtendedMaxRequestSize(s.dpy) > 0 ? XExtendedMaxRequestSize(s.dpy)
                                                                                  : XMaxRequestSize(s.dpy)) * 4 - 256;
  if (a == s.atoms.targets) {
    const Atom targets[] = {s.atoms.targets, s.atoms.utf8String, s.atoms.text, XA_STRING};
    XChangeProperty(s.dpy, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets), 4);
    reply.xselection.property = property;
  } else if (a == s.atoms.utf8String || a == s.atoms.text || a == XA_STRING) {
    const std::string bytes = a == XA_STRING ? ToLatin1(*s.clipboardOwned) : *s.clipboardOwned;
    if (bytes.size() <= maxBytes) {
      XChangeProperty(s.dpy, req.requestor, property, a == XA_STRING ? XA_STRING : s.atoms.utf8String, 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size()));
      reply.xselection.property = property;
    }
  }
  XSendEvent(s.dpy, req.requestor, False, NoEventMask, &reply);
  XFlush(s.dpy);
}

}  // namespace kv::x11
