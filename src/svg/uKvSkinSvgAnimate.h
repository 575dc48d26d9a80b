// Animation of SVG documents: SMIL animation elements and CSS keyframe animations (turned into
// equivalent animation elements when the document is built). Preparation resolves begin
// times once; evaluation at a time value is pure, so any time can be drawn in any order.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "svg/uKvSvgRender.h"

namespace kv {

// "Never" as a begin time: an indefinite begin or an unresolvable reference.
inline constexpr double kSvgNever = 1e18;
// Begin references are followed at most this deep; a longer chain counts as unresolvable.
inline constexpr int kMaxSvgBeginDepth = 64;

// Animation elements by id, keys lower-cased; the first of equal ids wins.
using TSvgIdMap = std::unordered_map<std::string, TSvgNode*>;

bool IsAnimTag(std::string_view tag);

double SvgParseClock(std::string_view s, double def);
double SvgParseRepeat(std::string_view s);
double SvgActiveDur(const TSvgNode& node);
// Reads up to `high` numbers into arr; returns how many were read.
int SvgParseNums(std::string_view s, double* arr, int high);
double CubicBezierEase(double x, double x1, double y1, double x2, double y2);

bool IsColorAttr(std::string_view name);
std::string LerpColorStr(std::string_view a, std::string_view b, double f);
std::string InterpValueStr(std::string_view a, std::string_view b, double f, std::string_view attrName);
void BuildAnimValues(const TSvgNode& node, std::string_view baseVal, std::vector<std::string>& list);

bool AnimFraction(const TSvgNode& node, double timeSec, int valueCount, bool& active, int& segA, int& segB,
                  double& localF);
void EvalAnimAttr(const TSvgNode& node, double timeSec, std::string_view baseVal, TSvgAttrs& overrides);
void EvalAnimTransform(const TSvgNode& node, double timeSec, TSvgMatrix& m, bool& hasM);
// The effect of node's direct animation children at timeSec.
void ApplyNodeAnimations(const TSvgNode& node, double timeSec, TSvgAttrs& overrides, TSvgMatrix& xmat, bool& hasX);

// True when a begin entry names another element ("id.event"), not a clock value like 0.5s.
bool IsSyncbaseToken(std::string_view token);
double ResolveBeginToken(std::string_view token, const TSvgIdMap& map, int depth = 0);
double ResolveBegin(TSvgNode& node, const TSvgIdMap& map, int depth = 0);
void CollectAnimIds(TSvgNode& root, TSvgIdMap& map);
void ResolveAllBegins(TSvgNode& root, const TSvgIdMap& map);
double ScanRestartPeriod(TSvgNode& root, const TSvgIdMap& map);
void AssignLoopPeriods(TSvgNode& root, double period);
double ScanAnimEnd(const TSvgNode& node, bool& anyAnim);

void PrepareCssAnimations(TSvgNode& root);
void PrepareAnimations(TSvgNode& root);

}  // namespace kv
