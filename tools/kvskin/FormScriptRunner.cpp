#include "FormScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/rtl/String.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace kv::tool {

namespace {

// Thrown when a nested loop still waits after the script ended and WM_QUIT did not end it.
struct TScriptEnded {};

// The drag's path: one move per 10 pixels of the longer side, at least one, at most 20.
int DragSteps(TPoint a, TPoint b) {
  const int longest = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
  return std::clamp(longest / 10, 1, 20);
}

// Inside a nested loop time moves in slices no longer than the shortest timer interval, so
// every timer fires as often as it would at the top level.
constexpr uint32_t kNestedWaitSlice = 10;

}  // namespace

TFormScriptRunner::TFormScriptRunner(THeadlessDesktop& desktop, HWND form, TPoint origin, std::string scriptName)
    : FDesktop(desktop), FForm(form), FOrigin(origin), FScriptName(std::move(scriptName)) {}

TBitmap32 TFormScriptRunner::FormPicture() const {
  TRect r;
  if (IsWindow(FForm) && IsWindowVisible(FForm) && GetWindowRect(FForm, r)) return FDesktop.Screenshot(r);
  return FDesktop.Screenshot();
}

void TFormScriptRunner::Save(const TBitmap32& picture, const std::string& file) const {
  picture.SaveToFile(Utf8ToString(file));
  std::printf("%s: %d x %d\n", file.c_str(), picture.Width(), picture.Height());
}

void TFormScriptRunner::AddMove(int line, TPoint p) {
  const TPoint screen{FOrigin.X + p.X, FOrigin.Y + p.Y};
  FInputs.push_back({line, [this, screen] { FDesktop.MoveMouse(screen.X, screen.Y); }});
}

void TFormScriptRunner::Add(const TScriptStep& s) {
  const int line = s.Line;
  THeadlessDesktop& d = FDesktop;
  const auto press = [&](TMouseButton b) { FInputs.push_back({line, [&d, b] { d.Press(b); }}); };
  const auto release = [&](TMouseButton b) { FInputs.push_back({line, [&d, b] { d.Release(b); }}); };
  switch (s.Verb) {
    case TScriptVerb::Move: AddMove(line, s.At); break;
    case TScriptVerb::Click:
      AddMove(line, s.At);
      press(s.Button);
      release(s.Button);
      break;
    case TScriptVerb::DoubleClick:
      AddMove(line, s.At);
      for (int i = 0; i < 2; ++i) {
        press(TMouseButton::Left);
        release(TMouseButton::Left);
      }
      break;
    case TScriptVerb::Down:
      AddMove(line, s.At);
      press(s.Button);
      break;
    case TScriptVerb::Up:
      AddMove(line, s.At);
      release(s.Button);
      break;
    case TScriptVerb::Drag: {
      AddMove(line, s.At);
      press(TMouseButton::Left);
      const int n = DragSteps(s.At, s.To);
      for (int i = 1; i <= n; ++i)
        AddMove(line, {s.At.X + (s.To.X - s.At.X) * i / n, s.At.Y + (s.To.Y - s.At.Y) * i / n});
      release(TMouseButton::Left);
      break;
    }
    case TScriptVerb::Key:
      for (UINT m : s.Modifiers) FInputs.push_back({line, [&d, m] { d.KeyDown(m); }});
      FInputs.push_back({line, [&d, k = s.Key] { d.KeyDown(k); }});
      FInputs.push_back({line, [&d, k = s.Key] { d.KeyUp(k); }});
      for (auto m = s.Modifiers.rbegin(); m != s.Modifiers.rend(); ++m)
        FInputs.push_back({line, [&d, vk = *m] { d.KeyUp(vk); }});
      break;
    case TScriptVerb::Type: {
      // One character (a surrogate pair stays whole) per input.
      const String text = Utf8ToString(s.Text);
      for (size_t i = 0; i < text.size(); ++i) {
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size();
        String one = text.substr(i, pair ? 2 : 1);
        if (pair) ++i;
        FInputs.push_back({line, [&d, one = std::move(one)] { d.Type(one); }});
      }
      break;
    }
    case TScriptVerb::Wait:
      FInputs.push_back({line, [this, line, ms = s.Ms] {
                           FWaitLeft = ms;
                           FWaitLine = line;
                           Wait();
                         }});
      break;
    case TScriptVerb::Shot:
      FInputs.push_back({line, [this, file = s.Text] { Save(FormPicture(), file); }});
      break;
    case TScriptVerb::Screen:
      FInputs.push_back({line, [this, file = s.Text] { Save(FDesktop.Screenshot(), file); }});
      break;
  }
}

void TFormScriptRunner::Wait() {
  if (FIdleDepth == 0) {
    const uint32_t ms = std::exchange(FWaitLeft, 0);
    FDesktop.Advance(ms);
    return;
  }
  const uint32_t slice = std::min(FWaitLeft, kNestedWaitSlice);
  FWaitLeft -= slice;
  FDesktop.Advance(slice);
}

// One input (or one slice of a wait). Failures name the script line; a failure from a step
// run inside a nested loop already does and passes through the outer step unchanged.
void TFormScriptRunner::RunNext() {
  const bool waiting = FWaitLeft > 0;
  const int line = waiting ? FWaitLine : FInputs[FNext].Line;
  try {
    if (waiting) {
      Wait();
    } else {
      if (FIdleDepth == 0) FDesktop.Pump();
      FInputs[FNext++].Do();
    }
  } catch (const EFormScript&) {
    throw;
  } catch (const std::exception& e) {
    throw EFormScript(FScriptName + ":" + std::to_string(line) + ": " + e.what());
  }
}

void TFormScriptRunner::QueueIdleStep() {
  if (FQueued) return;
  FQueued = true;
  FDesktop.WhenIdle([self = std::weak_ptr<TFormScriptRunner*>(FSelf)] {
    if (auto runner = self.lock()) (*runner)->OnIdle();
  });
}

void TFormScriptRunner::OnIdle() {
  FQueued = false;
  struct TDepth {
    int& Depth;
    explicit TDepth(int& d) : Depth(d) { ++Depth; }
    ~TDepth() { --Depth; }
  } depth(FIdleDepth);
  if (FWaitLeft > 0 || FNext < FInputs.size()) {
    QueueIdleStep();  // for the next wait of this loop, or of one this input opens
    RunNext();
    return;
  }
  if (FEnded) throw TScriptEnded{};
  FEnded = true;
  FFinal.emplace(FormPicture());
  PostQuitMessage(0);
  QueueIdleStep();
}

TBitmap32 TFormScriptRunner::Run(const std::vector<TScriptStep>& steps) {
  for (const TScriptStep& s : steps) Add(s);
  try {
    while (!FEnded && (FWaitLeft > 0 || FNext < FInputs.size())) {
      QueueIdleStep();
      RunNext();
    }
  } catch (const TScriptEnded&) {
    // A loop ignored WM_QUIT; the final picture was taken when the script ended.
  }
  if (!FEnded) {
    FDesktop.Pump();
    FFinal.emplace(FormPicture());
  }
  return std::move(*FFinal);
}

}  // namespace kv::tool
