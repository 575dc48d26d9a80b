// Links between the control classes and the application object (not a public header).
#pragma once

#include "platform/vcl/Controls.h"

namespace kv::vcl {

// A control is going away: the application forgets it as the control under the pointer, the
// capture control and the hint control.
void ControlDestroying(TControl* control);
// A mouse move reached a control: hint tracking.
void HintMouseMessage(TControl* control, TMessage& message);
// Registers the window class a control's CreateParams asks for (once per name).
void EnsureWindowClass(const TCreateParams& params);
// The screen's cursor (crDefault when the controls choose) and the window system's cursor
// for a TCursor value.
TCursor ScreenCursor();
HCURSOR CursorHandle(TCursor cursor);
// Focus through the form: the form's ActiveControl follows, CM_EXIT / CM_ENTER go to the
// controls that lose and gain focus.
void FocusControl(TWinControl* control);
void FocusChanged(TWinControl* control);
// A form with KeyPreview sees key messages of its controls first; true when it ate one.
bool FormPreviewsKey(TWinControl* control, TMessage& message);
// The form a control sits on (the top-most parent that is a form), or null.
TWinControl* ParentForm(TControl* control);
// The control currently being created, so its first window messages find it.
extern TWinControl* gCreationControl;

}  // namespace kv::vcl
