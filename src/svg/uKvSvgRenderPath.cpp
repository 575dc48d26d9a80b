// Geometry: path data, elliptical arcs and the basic shapes, flattened into sub-paths.
#include <algorithm>
#include <cmath>

#include "platform/gfx/Path.h"
#include "svg/uKvSvgRenderShapes.h"
#include "svg/uKvSvgText.h"

namespace kv {

using namespace svg;

namespace {

constexpr double kPi = 3.1415926535897932385;

bool IsPathSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

// Signed angle from u to v, from an arccos clamped to [-1, 1].
double AngleBetween(double ux, double uy, double vx, double vy) {
  // The floor keeps a zero-length vector from dividing by zero.
  const double den = std::max(std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy)), 1e-12);
  // Rounding can push the ratio past ±1, where acos gives NaN.
  const double a = std::acos(std::clamp((ux * vx + uy * vy) / den, -1.0, 1.0));
  // The cross-product sign gives the turn: (1,0) to (0,1) is +pi/2, to (0,-1) is -pi/2.
  return ux * vy - uy * vx < 0 ? -a : a;
}

// Reads `count` numbers, all or nothing; `flags` marks the positions read as arc flags.
bool ReadGroup(TNumScanner& sc, double* v, int count, unsigned flags = 0) {
  // Rewinding on a short group leaves its numbers unread, so "L 10" ends the loop instead of using
  // half a point.
  const size_t start = sc.Pos;
  for (int i = 0; i < count; ++i) {
    // Bit i picks the flag reader for v[i]; arcs pass 0x18, bits 3 and 4.
    const bool ok = (flags >> i & 1) ? NumNextFlag(sc, v[i]) : NumNext(sc, v[i]);
    if (!ok) {
      sc.Pos = start;
      return false;
    }
  }
  return true;
}

// Control is the last control point of C, S, Q or T, the one S and T mirror; every other command
// clears HasControl.
struct TPathState {
  TSvgPathBuilder& Path;
  TFloatPoint Control;
  bool HasControl = false;
};

TFloatPoint Reflected(const TPathState& st) {
  const TFloatPoint cur = st.Path.Current();
  // Current (10,10) and control (6,8) give (14,12).
  return st.HasControl ? cur * 2 - st.Control : cur;
}

// One command with all the groups that follow it.
void RunCommand(TPathState& st, char cmd, TNumScanner& sc) {
  TSvgPathBuilder& path = st.Path;
  const bool rel = cmd >= 'a' && cmd <= 'z';
  const char up = static_cast<char>(rel ? cmd - 32 : cmd);
  // The current point moves after each segment, so each relative group is measured from the
  // previous group's end.
  auto at = [&](double x, double y) { return rel ? path.Current() + TFloatPoint{x, y} : TFloatPoint{x, y}; };
  double v[7];
  switch (up) {
    case 'M':
      // Pairs after the first are lines: "M 0 0 10 0" draws a segment.
      for (bool first = true; ReadGroup(sc, v, 2); first = false) {
        if (first) path.MoveTo(at(v[0], v[1]));
        else path.LineTo(at(v[0], v[1]));
      }
      st.HasControl = false;
      break;
    case 'L':
      while (ReadGroup(sc, v, 2)) path.LineTo(at(v[0], v[1]));
      st.HasControl = false;
      break;
    case 'H':
      while (ReadGroup(sc, v, 1)) path.LineTo({rel ? path.Current().X + v[0] : v[0], path.Current().Y});
      st.HasControl = false;
      break;
    case 'V':
      while (ReadGroup(sc, v, 1)) path.LineTo({path.Current().X, rel ? path.Current().Y + v[0] : v[0]});
      st.HasControl = false;
      break;
    case 'C':
      while (ReadGroup(sc, v, 6)) {
        const TFloatPoint c1 = at(v[0], v[1]), c2 = at(v[2], v[3]), p = at(v[4], v[5]);
        path.CurveTo(c1, c2, p);
        st.Control = c2, st.HasControl = true;
      }
      break;
    case 'S':
      while (ReadGroup(sc, v, 4)) {
        const TFloatPoint c1 = Reflected(st), c2 = at(v[0], v[1]), p = at(v[2], v[3]);
        path.CurveTo(c1, c2, p);
        st.Control = c2, st.HasControl = true;
      }
      break;
    case 'Q':
      while (ReadGroup(sc, v, 4)) {
        const TFloatPoint c = at(v[0], v[1]), p = at(v[2], v[3]);
        path.ConicTo(c, p);
        st.Control = c, st.HasControl = true;
      }
      break;
    case 'T':
      while (ReadGroup(sc, v, 2)) {
        const TFloatPoint c = Reflected(st), p = at(v[0], v[1]);
        path.ConicTo(c, p);
        st.Control = c, st.HasControl = true;
      }
      break;
    case 'A':
      while (ReadGroup(sc, v, 7, 0x18)) BuildSvgArc(path, v[0], v[1], v[2], v[3] != 0, v[4] != 0, at(v[5], v[6]));
      st.HasControl = false;
      break;
    case 'Z':
      path.ClosePath();
      st.HasControl = false;
      break;
    // Unknown letters, or numbers before any command (cmd 0), read nothing here, so BuildPathData
    // skips them one character at a time.
    default:
      break;
  }
}

}  // namespace

// A drawing command with no open sub-path, at the start or after Z, needs the current point as its
// first vertex.
void TSvgPathBuilder::Begin() {
  if (FCur.empty()) FCur.push_back(FCurrent);
}

void TSvgPathBuilder::EndSubPath() {
  // A sub-path that is only a move is dropped; the clear below resets the moved-from vector before
  // reuse.
  if (FDrawn && !FCur.empty()) FPaths.push_back(std::move(FCur));
  FCur.clear();
  FDrawn = false;
}

void TSvgPathBuilder::MoveTo(TFloatPoint p) {
  EndSubPath();
  FCur.push_back(p);
  FStart = FCurrent = p;
}

void TSvgPathBuilder::LineTo(TFloatPoint p) {
  // After Z this is the point ClosePath returned to.
  if (FCur.empty()) FStart = FCurrent;
  Begin();
  FCur.push_back(p);
  FCurrent = p;
  FDrawn = true;
}

void TSvgPathBuilder::CurveTo(TFloatPoint c1, TFloatPoint c2, TFloatPoint p) {
  if (FCur.empty()) FStart = FCurrent;
  Begin();
  const size_t before = FCur.size();
  // FPoints counts every point curves have added; the check comes before flattening, so one curve
  // may pass the limit and later curves become single segments.
  if (FPoints < kMaxSvgCurvePoints) AddCubic(FCur, FCurrent, c1, c2, p, FTolerance);
  else FCur.push_back(p);
  FPoints += FCur.size() - before;
  // The sub-path ends exactly at p whatever the flattening put last.
  FCur.back() = p;
  FCurrent = p;
  FDrawn = true;
}

void TSvgPathBuilder::ConicTo(TFloatPoint c, TFloatPoint p) {
  if (FCur.empty()) FStart = FCurrent;
  Begin();
  const size_t before = FCur.size();
  if (FPoints < kMaxSvgCurvePoints) AddQuadratic(FCur, FCurrent, c, p, FTolerance);
  else FCur.push_back(p);
  FPoints += FCur.size() - before;
  FCur.back() = p;
  FCurrent = p;
  FDrawn = true;
}

void TSvgPathBuilder::ClosePath() {
  // The closing edge is implied, so a repeated start is dropped; a lone point stays.
  if (FCur.size() > 1 && FCur.back() == FCur.front()) FCur.pop_back();
  EndSubPath();
  FCurrent = FStart;
}

TArrayOfArrayOfFloatPoint TSvgPathBuilder::Finish() {
  EndSubPath();
  return std::move(FPaths);
}

// The command letter carries over, so numbers after a command repeat it.
void BuildPathData(TSvgPathBuilder& path, std::string_view d) {
  TPathState st{path, {}, false};
  TNumScanner sc;
  NumInit(sc, d);
  char cmd = 0;
  while (sc.Pos < sc.Len) {
    while (sc.Pos < sc.Len && IsPathSeparator(d[sc.Pos])) ++sc.Pos;
    if (sc.Pos >= sc.Len) break;
    const size_t start = sc.Pos;
    if (IsLetter(d[sc.Pos])) cmd = d[sc.Pos++];
    RunCommand(st, cmd, sc);
    if (sc.Pos == start) ++sc.Pos;  // nothing consumed: step over one character
  }
}

// Converts the endpoint form to centre, radii and angles, then walks the ellipse in steps of at
// most 10 degrees.
void BuildSvgArc(TSvgPathBuilder& path, double rx, double ry, double rotation, bool largeArc, bool sweep,
                 TFloatPoint end) {
  const TFloatPoint start = path.Current();
  if (start == end) return;  // an arc that ends where it starts is omitted
  if (rx == 0 || ry == 0) return path.LineTo(end);
  const double phi = rotation * kPi / 180, cs = std::cos(phi), sn = std::sin(phi);
  const double dx2 = (start.X - end.X) / 2, dy2 = (start.Y - end.Y) / 2;
  const double x1 = cs * dx2 + sn * dy2, y1 = -sn * dx2 + cs * dy2;
  rx = std::fabs(rx), ry = std::fabs(ry);
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  // Radii too short to span the chord are scaled to just fit: rx=ry=1 from (0,0) to (4,0) gives
  // lambda 4 and radii 2.
  if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
  const double rx2 = rx * rx, ry2 = ry * ry;
  // In that example the numerator is 16-0-16=0, so the centre is the midpoint (2,0); the floor
  // absorbs rounding below zero.
  double factor = std::sqrt(std::max(0.0, rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / (rx2 * y1 * y1 + ry2 * x1 * x1 + 1e-12));
  if (largeArc == sweep) factor = -factor;
  const double cxp = factor * rx * y1 / ry, cyp = -factor * ry * x1 / rx;
  const double cx = cs * cxp - sn * cyp + (start.X + end.X) / 2, cy = sn * cxp + cs * cyp + (start.Y + end.Y) / 2;
  const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry, vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
  const double theta1 = AngleBetween(1, 0, ux, uy);
  double delta = AngleBetween(ux, uy, vx, vy);
  // delta takes the sweep's sign: in the example u=(-1,0), v=(1,0), theta1=pi and delta=pi, turned
  // to -pi when sweep is false.
  if (!sweep && delta > 0) delta -= 2 * kPi;
  if (sweep && delta < 0) delta += 2 * kPi;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta1) || !std::isfinite(delta) ||
      !std::isfinite(rx) || !std::isfinite(ry))
    return path.LineTo(end);
  // A half turn gives 18 steps: 17 inner points from the loop, then the exact end.
  const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(delta) / (kPi / 18))));
  // The angle advances by equal steps, so each point's cosine and sine follow from the last by
  // one rotation (at most 37 steps, far below any visible drift).
  const double stepCos = std::cos(delta / n), stepSin = std::sin(delta / n);
  double ct = std::cos(theta1), st = std::sin(theta1);
  for (int i = 1; i < n; ++i) {
    const double c = ct * stepCos - st * stepSin;
    st = st * stepCos + ct * stepSin;
    ct = c;
    const double ex = rx * ct, ey = ry * st;
    path.LineTo({cx + cs * ex - sn * ey, cy + sn * ex + cs * ey});
  }
  path.LineTo(end);
}

void AddArc(TSvgPathBuilder& path, double cx, double cy, double rx, double ry, double a0, double a1) {
  // Always 36 steps and 37 points, both ends included: a rounded corner's quarter turn gets 2.5
  // degree steps, a full ellipse 10.
  const double stepCos = std::cos((a1 - a0) / 36), stepSin = std::sin((a1 - a0) / 36);
  double ct = std::cos(a0), st = std::sin(a0);
  for (int i = 0; i <= 36; ++i) {
    path.LineTo({cx + rx * ct, cy + ry * st});
    const double c = ct * stepCos - st * stepSin;
    st = st * stepCos + ct * stepSin;
    ct = c;
  }
}

void BuildEllipse(TSvgPathBuilder& path, double cx, double cy, double rx, double ry) {
  path.MoveTo({cx + rx, cy});
  AddArc(path, cx, cy, rx, ry, 0, 2 * kPi);
  path.ClosePath();
}

void BuildRect(TSvgPathBuilder& path, double x, double y, double w, double h, double rx, double ry) {
  if (rx <= 0 && ry <= 0) {
    path.MoveTo({x, y});
    path.LineTo({x + w, y});
    path.LineTo({x + w, y + h});
    path.LineTo({x, y + h});
    path.ClosePath();
    return;
  }
  // A missing radius copies the other, then each is capped at half its side: w=10, h=4, rx=3, ry=0
  // gives rx=3, ry=2.
  if (rx <= 0) rx = ry;
  if (ry <= 0) ry = rx;
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  path.MoveTo({x + rx, y});
  path.LineTo({x + w - rx, y});
  AddArc(path, x + w - rx, y + ry, rx, ry, -kPi / 2, 0);
  path.LineTo({x + w, y + h - ry});
  AddArc(path, x + w - rx, y + h - ry, rx, ry, 0, kPi / 2);
  path.LineTo({x + rx, y + h});
  AddArc(path, x + rx, y + h - ry, rx, ry, kPi / 2, kPi);
  path.LineTo({x, y + ry});
  AddArc(path, x + rx, y + ry, rx, ry, kPi, 3 * kPi / 2);
  path.ClosePath();
}

void BuildPoints(TSvgPathBuilder& path, std::string_view s, bool close) {
  TNumScanner sc;
  NumInit(sc, s);
  double x, y;
  bool any = false;
  // Numbers go in pairs; an odd last one is read but unused. The first pair moves.
  while (NumNext(sc, x) && NumNext(sc, y)) {
    if (any) path.LineTo({x, y});
    else path.MoveTo({x, y});
    any = true;
  }
  if (close && any) path.ClosePath();
}

TArrayOfArrayOfFloatPoint TransformPolys(const TArrayOfArrayOfFloatPoint& src, const TSvgMatrix& m) {
  TArrayOfArrayOfFloatPoint out = src;
  TransformPolysInPlace(out, m);
  return out;
}

// Compacts in place: non-finite points are removed, then polygons left empty, the rest keeping
// their order.
void TransformPolysInPlace(TArrayOfArrayOfFloatPoint& polys, const TSvgMatrix& m) {
  size_t kept = 0;
  for (TArrayOfFloatPoint& poly : polys) {
    size_t n = 0;
    for (const TFloatPoint& p : poly) {
      // Points are kept in single precision, as the path builder's sub-paths are.
      const TFloatPoint q = MatApply(m, p.X, p.Y);
      // A finite double past float range turns infinite here, so the test follows the cast.
      const TFloatPoint r{static_cast<float>(q.X), static_cast<float>(q.Y)};
      if (std::isfinite(r.X) && std::isfinite(r.Y)) poly[n++] = r;
    }
    poly.resize(n);
    if (n > 0) {
      // kept is the next slot to fill; a move happens only after some earlier polygon was removed.
      if (kept != static_cast<size_t>(&poly - polys.data())) polys[kept] = std::move(poly);
      ++kept;
    }
  }
  polys.resize(kept);
}

TArrayOfArrayOfFloatPoint FlattenSvgPathData(std::string_view d) {
  TSvgPathBuilder path;
  // Blank text gives an empty list.
  if (!TrimView(d).empty()) BuildPathData(path, d);
  return path.Finish();
}

}  // namespace kv
