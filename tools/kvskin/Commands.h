// The verbs of the kvskin tool. Each returns the process exit code: 0 on success, 1 when the
// input is invalid (after one line on stderr), 2 on wrong usage.
#pragma once

#include <string>
#include <vector>

namespace kv::tool {

enum ExitCode { kOk = 0, kInvalidInput = 1, kUsage = 2 };

using Args = std::vector<std::string>;

int StreamCommand(const Args& args);  // kvskin stream <to-text|to-binary|check> ...
int ImageCommand(const Args& args);   // kvskin image <info|convert> ...
int TextCommand(const Args& args);    // kvskin text render ...
int SvgCommand(const Args& args);     // kvskin svg render ...
int MarkupCommand(const Args& args);  // kvskin markup render ...
int SkinCommand(const Args& args);    // kvskin skin <list|extract|add|replace|delete|sheet|export-builtin> ...
int RenderFormCommand(const Args& args);  // kvskin render-form FORM OUT.png [--width W] [--height H] [--script FILE]
void PrintUsage();

}  // namespace kv::tool
