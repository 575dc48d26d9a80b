// What the fuzz targets of form files share: one headless desktop for the process (as the
// application has one), with the classes form files may name registered, and reading a form
// file into a form, where refusal by the reader (which then has undone everything) is a
// clean answer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Stream.h"
#include "platform/vcl/Forms.h"
#include "skin/uKvSkinResManager.h"

namespace kv::fuzz {

// The desktop, made on first use with the skin's pictures and registerClasses() run once.
template <void (*registerClasses)()>
THeadlessDesktop& FormDesktop() {
  static THeadlessDesktop* desktop = [] {
    auto* d = new THeadlessDesktop;  // lives for the process, as the application does
    InstallKvSkinImageLookup();
    registerClasses();
    return d;
  }();
  return *desktop;
}

// Reads the form file into `form`; false when the reader refused it.
inline bool ReadFormFile(const uint8_t* data, size_t size, TForm& form) {
  try {
    TMemoryStream in(std::vector<uint8_t>(data, data + size));
    TObjectNode tree = ReadFormTree(in);
    DropEventBindings(tree, &TForm::StaticClassInfo());
    ReadComponentTree(tree, &form);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The whole run of a target that tries controls: the form file read into a new form, which
// (when the reader took it) is shown without a frame at the top-left, at most 800 x 600, and
// handed to exercise; then the form is freed. Without a frame, because a press on a caption or
// border would start the move loop, which waits for input a fuzzer never gives.
template <void (*registerClasses)()>
void RunFramelessForm(const uint8_t* data, size_t size, void (*exercise)(TForm&)) {
  THeadlessDesktop& desktop = FormDesktop<registerClasses>();
  auto* form = new TForm(&Application());
  if (ReadFormFile(data, size, *form)) {
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, std::min(form->Width(), 800), std::min(form->Height(), 600));
    form->Show();
    desktop.Pump();
    exercise(*form);
  }
  form->Free();
  desktop.Pump();
}

}  // namespace kv::fuzz
