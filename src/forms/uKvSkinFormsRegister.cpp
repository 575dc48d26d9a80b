// One list of the form-skinning classes that form files may name.
#include "forms/uKvSkinFormsRegister.h"

#include "controls/uKvSkinCtrls.h"
#include "edits/uKvSkinEditsRegister.h"
#include "forms/uKvFormBorder.h"
#include "forms/uKvSkinAlphaForm.h"
#include "forms/uKvSkinForm.h"
#include "forms/uKvSkinListView.h"
#include "forms/uKvSkinMemo.h"
#include "forms/uKvSkinNCButton.h"
#include "forms/uKvSkinNCEdit.h"
#include "forms/uKvSkinNCImage.h"
#include "forms/uKvSkinNCLabel.h"
#include "forms/uKvSkinNCMessage.h"
#include "forms/uKvSkinScrollBar.h"
#include "forms/uKvSkinScrollBox.h"
#include "forms/uKvSkinSizeGrip.h"
#include "forms/uKvSkinVirtualTree.h"
#include "platform/rtl/Object.h"
#include "text/uKvSkinTextRegister.h"

namespace kv {

// The control, edit and text registrations run first, so this one call registers everything these
// form classes are used with; after that, each RegisterClass line adds one class that form files
// may name. A new skinned form class needs its own line here.
void RegisterKvSkinForms() {
  RegisterKvSkinControls();
  RegisterKvSkinEdits();
  RegisterKvSkinText();
  RegisterClass<TKvSkinForm>();
  RegisterClass<TKvSkinNCButton>();
  RegisterClass<TKvSkinSystemButton>();
  RegisterClass<TKvSkinNCLabel>();
  RegisterClass<TKvSkinNCImage>();
  RegisterClass<TKvSkinNCMessage>();
  RegisterClass<TKvSkinNCEdit>();
  RegisterClass<TKvFormLayerBorder>();
  RegisterClass<TKvSkinAlphaForm>();
  RegisterClass<TKvSkinSizeGrip>();
  RegisterClass<TKvSkinMemo>();
  RegisterClass<TKvSkinMemoEx>();
  RegisterClass<TKvSkinScrollBar>();
  RegisterClass<TKvSkinScrollBox>();
  RegisterClass<TKvSkinListView>();
  RegisterClass<TKvSkinVirtualStringTree>();
  RegisterClass<TKvSkinVirtualDrawTree>();
}

}  // namespace kv
