// The identifier suffixes of DPI variants ("@DPI150" ...).
#include <array>

#include "platform/rtl/Numeric.h"
#include "skin/uKvSkinResManager.h"

namespace kv {

namespace {

constexpr std::u16string_view kDPIMark = u"@DPI";
// The length of "@DPI" plus three digits; for example, "ICON@DPI200X" gives "@DPI200".
constexpr size_t kSuffixLength = 7;
const std::array<String, 4> kSuffixes = {u"", u"@DPI150", u"@DPI200", u"@DPI300"};

}  // namespace

String GetDPIScaleTextFromResID(const String& resID) {
  const size_t at = resID.find(kDPIMark);
  // substr clamps at the end of the string, so "A@DPI" gives "@DPI", which TextToKvResDPIScale
  // reads as ds100.
  return at == String::npos ? String() : resID.substr(at, kSuffixLength);
}

TKvResDPIScale TextToKvResDPIScale(const String& text) {
  if (text == u"@DPI150") return ds150;
  if (text == u"@DPI200") return ds200;
  if (text == u"@DPI300") return ds300;
  return ds100;  // "@DPI100" and anything else
}

TKvResDPIScale GetDPIScaleFromResID(const String& resID) {
  return TextToKvResDPIScale(GetDPIScaleTextFromResID(resID));
}

// When there is no mark, find returns npos and substr(0, npos) keeps the whole identifier.
String TrimDPIScaleText(const String& resID) { return resID.substr(0, resID.find(kDPIMark)); }

// The table follows the enum order, and ds100 maps to the empty suffix, so IncludeDPIScaleText at
// ds100 only strips the suffix.
String KvResDPIScaleToText(TKvResDPIScale scale) { return kSuffixes[static_cast<size_t>(scale)]; }

String IncludeDPIScaleText(const String& resID, TKvResDPIScale scale) {
  return TrimDPIScaleText(resID) + KvResDPIScaleToText(scale);
}

TKvResDPIScale DPIScaleOfValue(double scale) {
  // The negated test also sends NaN to ds100.
  if (!(scale > 1)) return ds100;
  // For example, 1.25 rounds to 125 and 1.75 to 175, so both give ds150; 2.5 gives 250, which is
  // ds200; 3.0 gives ds300.
  const int64_t percent = Round(scale * 100);
  if (percent >= 300) return ds300;
  if (percent < 200) return ds150;
  return ds200;
}

double ScaleValueOf(TKvResDPIScale scale) {
  constexpr std::array<double, 4> kFactors = {1.0, 1.5, 2.0, 3.0};
  return kFactors[static_cast<size_t>(scale)];
}

int64_t GetKvSkinImageBytes(const TBitmap32* image) {
  if (!image || image->Empty()) return 0;
  // Eight bytes plus four per pixel; a 16x16 image gives 8 + 1024 = 1032.
  return 8 + int64_t{4} * image->Width() * image->Height();
}

}  // namespace kv
