// kvskin stream: conversions between the binary and text form-stream formats and a summary.
#include <cstdio>
#include <map>

#include "Commands.h"
#include "platform/rtl/FormTree.h"
#include "platform/rtl/Stream.h"

namespace kv::tool {

namespace {

// Counts depth-first: the node itself, then every descendant, and tallies each node under its
// class name. A root with two children of one class gives count 3 and that class a tally of 2.
void CountObjects(const TObjectNode& node, int& count, std::map<std::string, int>& classes) {
  ++count;
  ++classes[node.ClassName];
  for (const TObjectNode& child : node.Children) CountObjects(child, count, classes);
}

// The two text encodings print alike as "text". sofUnknown, or any value the switch does not list,
// falls through to "unknown".
const char* FormatName(TStreamOriginalFormat f) {
  switch (f) {
    case TStreamOriginalFormat::sofBinary: return "binary";
    case TStreamOriginalFormat::sofText:
    case TStreamOriginalFormat::sofUTF8Text: return "text";
    case TStreamOriginalFormat::sofUnknown: break;
  }
  return "unknown";
}

// Loads a form stream file; reports which form it was in.
TObjectNode LoadTree(const std::string& in, TMemoryStream& input, TStreamOriginalFormat& format) {
  input.LoadFromFile(Utf8ToString(in));
  // The format is detected on the loaded bytes before the tree is parsed. The caller keeps `input`
  // so its byte size can be printed afterwards.
  format = TestStreamFormat(input);
  return ReadFormTree(input);
}

int Convert(const std::string& in, const std::string& out, bool toText) {
  TMemoryStream input;
  TStreamOriginalFormat format;
  const TObjectNode tree = LoadTree(in, input, format);
  TMemoryStream output;
  if (toText) {
    // Both targets are written from the parsed tree, not copied from the input bytes. A
    // text-to-text run therefore rewrites the file in the writer's own layout.
    const std::string text = WriteTextForm(tree);
    output.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  } else {
    output.WriteBytes(WriteBinaryForm(tree));
  }
  output.SaveToFile(Utf8ToString(out));
  std::printf("%s: %s form stream, %lld bytes -> %s: %s form stream, %lld bytes\n", in.c_str(),
              FormatName(format), static_cast<long long>(input.Size()), out.c_str(),
              toText ? "text" : "binary", static_cast<long long>(output.Size()));
  return kOk;
}

// The component count includes the root. Class tallies come out in std::map order, sorted by class
// name.
int Check(const std::string& in) {
  TMemoryStream input;
  TStreamOriginalFormat format;
  const TObjectNode tree = LoadTree(in, input, format);
  int count = 0;
  std::map<std::string, int> classes;
  CountObjects(tree, count, classes);
  std::printf("%s: %s form stream, %lld bytes\n", in.c_str(), FormatName(format),
              static_cast<long long>(input.Size()));
  std::printf("root: %s: %s\n", tree.Name.empty() ? "(unnamed)" : tree.Name.c_str(),
              tree.ClassName.c_str());
  std::printf("components: %d\n", count);
  std::printf("classes:");
  // The first entry is preceded by a space and later ones by ", ", giving e.g. " TButton (2),
  // TForm (1)".
  const char* sep = " ";
  for (const auto& [name, n] : classes) {
    std::printf("%s%s (%d)", sep, name.c_str(), n);
    sep = ", ";
  }
  std::printf("\n");
  return kOk;
}

}  // namespace

// Each subcommand matches only with its exact operand count. An extra or missing argument falls
// through to usage and kUsage.
int StreamCommand(const Args& args) {
  if (args.size() == 3 && args[0] == "to-text") return Convert(args[1], args[2], true);
  if (args.size() == 3 && args[0] == "to-binary") return Convert(args[1], args[2], false);
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  PrintUsage();
  return kUsage;
}

}  // namespace kv::tool
