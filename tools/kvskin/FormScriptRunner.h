// Runs an input script on the headless desktop as a user's hand would: pointer and keys at
// screen points, the virtual clock moved by `wait`, pictures saved as the steps say.
//
// A step may open a nested loop (a modal form, a menu, moving a window by its caption). The
// loop waits for input, so the following steps run inside it, one per wait, until it ends;
// when the script ends inside such a loop the final picture is taken there and the loop is
// ended with WM_QUIT. Steps are split into single inputs first (a click is a move, a press
// and a release), so a loop opened half-way through a step gets the rest of that step.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FormScript.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/gfx/Bitmap32.h"

namespace kv::tool {

class TFormScriptRunner {
 public:
  // origin: the screen point the script's coordinates are measured from.
  TFormScriptRunner(THeadlessDesktop& desktop, HWND form, TPoint origin, std::string scriptName);
  TFormScriptRunner(const TFormScriptRunner&) = delete;
  TFormScriptRunner& operator=(const TFormScriptRunner&) = delete;

  // Runs every step and returns the picture of the end: the form's window, or the whole
  // desktop when the script closed it. A step that fails raises EFormScript naming its line.
  TBitmap32 Run(const std::vector<TScriptStep>& steps);

  // The form's window as it is now; the whole desktop once the window is hidden or gone.
  TBitmap32 FormPicture() const;

 private:
  struct TInput {
    int Line;
    std::function<void()> Do;
  };

  void Add(const TScriptStep& step);
  void AddMove(int line, TPoint p);
  void RunNext();
  void Wait();
  void OnIdle();
  void QueueIdleStep();
  void Save(const TBitmap32& picture, const std::string& file) const;

  THeadlessDesktop& FDesktop;
  HWND FForm;
  TPoint FOrigin;
  std::string FScriptName;
  std::vector<TInput> FInputs;
  size_t FNext = 0;
  uint32_t FWaitLeft = 0;  // of the `wait` being run
  int FWaitLine = 0;
  int FIdleDepth = 0;  // > 0 while a nested loop waits and runs the steps
  bool FQueued = false;
  bool FEnded = false;
  std::optional<TBitmap32> FFinal;
  // Lets an idle step left in the desktop's queue know the runner is gone.
  std::shared_ptr<TFormScriptRunner*> FSelf = std::make_shared<TFormScriptRunner*>(this);
};

}  // namespace kv::tool
