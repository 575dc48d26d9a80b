// One list of the form-skinning classes that form files may name.
#include "forms/uKvSkinFormsRegister.h"

#include "controls/uKvSkinCtrls.h"
#include "forms/uKvFormBorder.h"
#include "forms/uKvSkinAlphaForm.h"
#include "forms/uKvSkinForm.h"
#include "forms/uKvSkinNCButton.h"
#include "forms/uKvSkinNCImage.h"
#include "forms/uKvSkinNCLabel.h"
#include "forms/uKvSkinNCMessage.h"
#include "forms/uKvSkinSizeGrip.h"
#include "platform/rtl/Object.h"

namespace kv {

void RegisterKvSkinForms() {
  RegisterKvSkinControls();
  RegisterClass<TKvSkinForm>();
  RegisterClass<TKvSkinNCButton>();
  RegisterClass<TKvSkinSystemButton>();
  RegisterClass<TKvSkinNCLabel>();
  RegisterClass<TKvSkinNCImage>();
  RegisterClass<TKvSkinNCMessage>();
  RegisterClass<TKvFormLayerBorder>();
  RegisterClass<TKvSkinAlphaForm>();
  RegisterClass<TKvSkinSizeGrip>();
}

}  // namespace kv
