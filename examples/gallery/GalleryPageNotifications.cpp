// The page of notifications: buttons that open each kind of skinned message box, one with the
// check box that lets the user suppress the message in future.
#include "GalleryForm.h"
#include "controls/uKvSkinButton.h"
#include "notify/uKvSkinMessageBox.h"

namespace kv::gallery {

// The five launch buttons are 130 wide and step by 142 from x 12, so the last one spans 580 to
// 710.
void TGalleryForm::BuildNotificationsPage(TWinControl* page) {
  TGalleryCard* card = AddCard(page, u"Message boxes · 消息框", alTop, 100);
  struct TBoxSample {
    const char16_t* button;
    const char16_t* caption;
    const char16_t* message;
    TKvMsgBoxIcon icon;
    TKvMsgBoxButtons buttons;
    bool check;
  };
  // samples is static, so the references the click handlers capture to its entries stay valid
  // after this function returns.
  static const TBoxSample samples[] = {
      {u"Information", u"提示", u"The skin was applied to every open form.", biInformation, MsgButtons({mbOK}), false},
      {u"Warning", u"Warning", u"The picture is larger than the skin allows; it was scaled down.", biWarning,
       MsgButtons({mbOK}), false},
      {u"Error", u"错误", u"The skin file could not be read: 文件已损坏。", biError,
       MsgButtons({mbAbort, mbRetry, mbIgnore}), false},
      {u"Question", u"Save changes?", u"Save the changes to this skin before closing?", biConfirmation,
       MsgButtons({mbYes, mbNo, mbCancel}), false},
      {u"With a check box", u"提示", u"This tip shows once a day until you tick the box.", biInformation,
       MsgButtons({mbOK}), true},
  };
  int x = 12;
  for (const TBoxSample& s : samples) {
    auto* button = new TKvSkinButton(this);
    button->SetCaption(s.button);
    button->SetBounds(x, 46, 130, 30);
    button->OnClick = [&s](TObject*) {
      // again starts false on every click and its value after the box closes is not kept.
      bool again = false;
      KvMessageBox(s.caption, s.message, s.icon, s.buttons, s.check, again);
    };
    button->SetParent(card);
    x += 142;
  }
  // A placeholder card fills the rest of the page for the notification kinds not shown here.
  AddPlaceholder(page, u"Pop-up messages, tips, hints and the tray icon");
}

}  // namespace kv::gallery
