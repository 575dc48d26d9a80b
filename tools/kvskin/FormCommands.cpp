// kvskin render-form: loads a form file (text or binary form stream) with the library's
// components, shows it on a headless desktop, runs an input script on it if one is given and
// saves the form's window as a PNG.
#include <cstdio>

#include "Commands.h"
#include "FormScript.h"
#include "FormScriptRunner.h"
#include "bars/uKvSkinBarsRegister.h"
#include "forms/uKvSkinFormsRegister.h"
#include "notify/uKvSkinNotifyRegister.h"
#include "platform/backend/headless/HeadlessDesktop.h"
#include "platform/rtl/ComponentStreaming.h"
#include "platform/rtl/FormTree.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/System.h"
#include "platform/win/Window.h"
#include "skin/uKvSkinResManager.h"

namespace kv::tool {

namespace {

struct TFormOptions {
  std::string In, Out;
  int Width = 0, Height = 0;  // 0: as the form file says
  std::string Script;         // empty: none
};

// Scripts are typed by people; anything this large is not one.
constexpr size_t kMaxScriptBytes = 256 * 1024;

bool ParseFormArgs(const Args& args, TFormOptions& o) {
  Args operands;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if ((args[i] == "--width" || args[i] == "--height") && hasValue) {
      const auto v = TryStrToInt(Utf8ToString(args[++i]));
      if (!v || *v < 1 || *v > 16384) return false;
      (args[i - 1] == "--width" ? o.Width : o.Height) = static_cast<int>(*v);
    } else if (args[i] == "--script" && hasValue) {
      o.Script = args[++i];
    } else if (args[i].rfind("--", 0) == 0) {
      return false;
    } else {
      operands.push_back(args[i]);
    }
  }
  if (operands.size() != 2) return false;
  o.In = operands[0];
  o.Out = operands[1];
  return o.Out.size() > 4 && o.Out.compare(o.Out.size() - 4, 4, ".png") == 0;
}

std::vector<TScriptStep> ReadScript(const std::string& fileName) {
  const std::vector<uint8_t> bytes = ReadFileBytes(Utf8ToString(fileName));
  if (bytes.size() > kMaxScriptBytes)
    throw EFormScript(fileName + ": too large for a script (over " + std::to_string(kMaxScriptBytes) + " bytes)");
  return ParseFormScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), fileName);
}

TRect DesktopRect() {
  TRect all;
  for (const TMonitorDesc& m : Monitors()) UnionRect(all, all, m.bounds);
  return all;
}

int Render(const TFormOptions& o) {
  // The whole script is read before the form is loaded, so a wrong line costs nothing.
  const std::vector<TScriptStep> steps = o.Script.empty() ? std::vector<TScriptStep>() : ReadScript(o.Script);
  THeadlessDesktop desktop;
  InstallKvSkinImageLookup();
  RegisterKvSkinForms();
  RegisterKvSkinBars();
  RegisterKvSkinNotify();
  auto* form = new TForm(&Application());
  struct TDone {
    ~TDone() { DoneApplication(); }
  } done;
  TFileStream in(Utf8ToString(o.In), fmOpenRead);
  TObjectNode tree = ReadFormTree(in);
  DropEventBindings(tree, &TForm::StaticClassInfo());  // any form file renders
  ReadComponentTree(tree, form);
  if (o.Width > 0 || o.Height > 0)
    form->SetBounds(form->Left(), form->Top(), o.Width > 0 ? o.Width : form->Width(),
                    o.Height > 0 ? o.Height : form->Height());
  form->Show();
  desktop.Pump();
  // From here on only the window is used: the script may close the form or free it.
  const HWND window = form->WindowHandle();
  TRect r;
  GetWindowRect(window, r);
  CheckScriptPoints(steps, {r.Left, r.Top}, DesktopRect(), o.Script);
  TFormScriptRunner runner(desktop, window, {r.Left, r.Top}, o.Script);
  const TBitmap32 shot = runner.Run(steps);
  shot.SaveToFile(Utf8ToString(o.Out));
  std::printf("%s: %d x %d\n", o.Out.c_str(), shot.Width(), shot.Height());
  return kOk;
}

}  // namespace

int RenderFormCommand(const Args& args) {
  TFormOptions options;
  if (!ParseFormArgs(args, options)) {
    PrintUsage();
    return kUsage;
  }
  try {
    return Render(options);
  } catch (const EFormScript& e) {
    // "FILE:LINE: what", as compilers say it, so editors can jump to the line.
    std::fprintf(stderr, "%s\n", e.what());
    return kInvalidInput;
  }
}

}  // namespace kv::tool
