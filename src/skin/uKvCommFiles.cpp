// UTF-8 text files and path arithmetic.
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "skin/uKvComm.h"

namespace kv {

// Reads and writes whole files as UTF-8, resolves relative paths and copies a block of lines
// between two marker lines. The functions share no state and need no call order; the path routine
// works on strings alone and never touches the file system.
String ReadUTF8File(const String& fileName) {
  if (!FileExists(fileName)) throw Exception(Format(consts::SFileDoesNotExist, {fileName}));
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  std::string bytes(static_cast<size_t>(file.Size()), '\0');
  file.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::string_view text(bytes);
  // Only the UTF-8 byte order mark is skipped.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return Utf8ToString(text);
}

void WriteUTF8File(const String& text, const String& fileName) {
  TStringList lines;
  lines.SetText(text);
  lines.SaveToFile(fileName);
}

String GetAbsolutePathEx(const String& basePath, const String& relativePath) {
  auto normal = [](String s) {
    for (char16_t& c : s)
      if (c == u'\\') c = u'/';
    return s;
  };
  const String relative = normal(relativePath);
  // A path counts as absolute only when it begins with '/' after the backslash swap; then, or with
  // an empty base, the base is dropped.
  const bool absolute = !relative.empty() && relative[0] == u'/';
  const String base = normal(basePath);
  const String joined = absolute || base.empty() ? relative : base + u"/" + relative;
  if (joined.empty()) return joined;
  // Lexical: "." parts go, ".." takes back the part before it (never past the root).
  std::vector<String> parts;
  size_t start = 0;
  // The <= bound runs one last pass for the part after the final '/'; a trailing '/' gives an
  // empty part, which is dropped.
  while (start <= joined.size()) {
    size_t end = joined.find(u'/', start);
    if (end == String::npos) end = joined.size();
    const String part = joined.substr(start, end - start);
    if (part == u"..") {
      // Example: "/a/b/../../../c" pops b and a, drops the third ".." at the root and gives "/c";
      // the relative "x/../../y" keeps one ".." and gives "../y".
      if (!parts.empty() && parts.back() != u"..") parts.pop_back();
      else if (joined[0] != u'/') parts.push_back(part);
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  String result = joined[0] == u'/' ? u"/" : u"";
  for (size_t i = 0; i < parts.size(); ++i) result += (i > 0 ? u"/" : u"") + parts[i];
  return result;
}

bool ExtractBetweenStrings(const TStrings& source, TStrings& result, const String& startStr,
                           const String& endStr, bool caseSensitive) {
  auto key = [caseSensitive](const String& s) { return caseSensitive ? Trim(s) : UpperCase(Trim(s)); };
  const String first = key(startStr);
  const String last = key(endStr);
  int from = -1;
  for (int i = 0; i < source.Count(); ++i) {
    const String line = key(source.Strings(i));
    // Only lines after the start line are compared with endStr, so the start line cannot also end
    // the block.
    if (from < 0) {
      if (line == first) from = i;
    } else if (line == last) {
      // result is appended to, not cleared.
      for (int j = from; j <= i; ++j) result.Add(source.Strings(j));
      return true;
    }
  }
  return false;
}

}  // namespace kv
