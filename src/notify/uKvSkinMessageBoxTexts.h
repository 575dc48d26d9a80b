// The kinds, buttons and fixed tables of the message box, and the captions in force.
#pragma once

#include <array>
#include <cstdint>

#include "platform/rtl/String.h"
#include "platform/vcl/Forms.h"

namespace kv {

enum TKvMsgBoxIcon { biNone, biWarning, biError, biInformation, biConfirmation };
enum TKvMsgBoxButton { mbOK, mbYes, mbNo, mbCancel, mbAbort, mbRetry, mbIgnore };
// A set of TKvMsgBoxButton: bit i stands for the button of ordinal i.
using TKvMsgBoxButtons = uint8_t;
constexpr TKvMsgBoxButtons MsgButtons(std::initializer_list<TKvMsgBoxButton> buttons) {
  TKvMsgBoxButtons set = 0;
  for (TKvMsgBoxButton b : buttons) set = static_cast<TKvMsgBoxButtons>(set | (1u << b));
  return set;
}
constexpr bool HasButton(TKvMsgBoxButtons set, TKvMsgBoxButton b) { return (set >> b) & 1u; }
constexpr int kMsgBoxButtonCount = 7;

inline const std::array<const char16_t*, kMsgBoxButtonCount> kMsgBoxDefaultCaptions = {
    u"确定", u"是", u"否", u"取消", u"中止", u"重试", u"忽略"};
inline const char16_t* const kMsgBoxDefaultAgainCaption = u"下次不再显示";
inline constexpr std::array<TModalResult, kMsgBoxButtonCount> kMsgBoxModalResults = {
    mrOk, mrYes, mrNo, mrCancel, mrAbort, mrRetry, mrIgnore};
// The skin image of each kind (none for biNone).
inline const std::array<const char16_t*, 5> kMsgBoxIconImages = {
    u"", u"KvSkinMsgIcon_Warn", u"KvSkinMsgIcon_Error", u"KvSkinMsgIcon_Info", u"KvSkinMsgIcon_Question"};

// The style's text for the button when one is set, else its default caption.
String GetButtonCaption(TKvMsgBoxButton button);
String GetAgainFlagCaption();

}  // namespace kv
