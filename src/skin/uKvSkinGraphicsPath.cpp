// TKvSVGPathRenderer: path data read command by command onto a path canvas.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "platform/gfx/Canvas32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "skin/uKvSkinGraphics.h"

namespace kv {

KV_IMPLEMENT_CLASS(TKvSVGPathRenderer)

namespace consts {
// The %s in each message receives the offending command character.
inline constexpr const char* SUnknownFirstCommand = "Unknown first command (%s)";
inline constexpr const char* SUnknownCommand = "Unknown command (%s)";
inline constexpr const char* SNoData = "No Data";
}  // namespace consts

namespace {

// Where the figure is drawn relative to its coordinates.
constexpr double kOffsetX = 1.5;
// Every number read is clamped to this magnitude.
constexpr double kMaxNumber = 1e9;
// This bounds how many points one arc can add, whatever its radius.
constexpr int kMaxArcPieces = 4096;

[[noreturn]] void RaiseCommand(const char* message, char c) {
  // The char is widened through unsigned char, so a byte above 127 keeps its value instead of
  // turning negative.
  throw Exception(Format(message, {String(1, static_cast<char16_t>(static_cast<unsigned char>(c)))}));
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool StartsNumber(char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.'; }

class TPathReader {
 public:
  explicit TPathReader(std::string_view text) : FText(text) {}

  void SkipBlanks() {
    while (FPos < FText.size() && IsBlank(FText[FPos])) ++FPos;
  }
  // AtEnd consumes spaces and commas as a side effect, and so does AtNumber.
  bool AtEnd() {
    SkipSeparators();
    return FPos >= FText.size();
  }
  // These do no bounds check. Callers use them only after a test has shown that a character
  // remains at FPos.
  char Peek() const { return FText[FPos]; }
  char Next() { return FText[FPos++]; }
  bool AtNumber() {
    SkipSeparators();
    return FPos < FText.size() && StartsNumber(FText[FPos]);
  }

  // sign, digits, optional "." and digits, optional exponent; capped at +-1e9.
  double Number() {
    // Examples: "+" or "-." alone throws SNoData. "1.2.3" reads as 1.2 and then .3. In "2e" the e
    // is consumed, but the value is 2.
    SkipSeparators();
    const size_t start = FPos;
    if (FPos < FText.size() && (Peek() == '+' || Peek() == '-')) ++FPos;
    const size_t digitsFrom = FPos;
    SkipDigits();
    if (FPos < FText.size() && Peek() == '.') {
      ++FPos;
      SkipDigits();
    }
    const bool hasDigits = std::any_of(FText.begin() + static_cast<ptrdiff_t>(digitsFrom),
                                       FText.begin() + static_cast<ptrdiff_t>(FPos), IsDigit);
    if (!hasDigits) throw Exception(consts::SNoData);
    size_t end = FPos;
    if (FPos < FText.size() && (Peek() == 'e' || Peek() == 'E')) {
      ++FPos;
      if (FPos < FText.size() && (Peek() == '+' || Peek() == '-')) ++FPos;
      const size_t expDigits = FPos;
      SkipDigits();
      if (FPos > expDigits) end = FPos;  // an exponent without digits counts as none
    }
    std::string token(FText.substr(start, end - start));
    // from_chars rejects a leading '+', so it is removed first.
    if (token[0] == '+') token.erase(0, 1);
    double value = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec == std::errc::result_out_of_range) value = token[0] == '-' ? -kMaxNumber : kMaxNumber;
    if (!std::isfinite(value)) value = 0;
    // Example: "1e12" parses but comes back as 1e9.
    return std::clamp(value, -kMaxNumber, kMaxNumber);
  }
  TFloatPoint Point() {
    // x is read into a local first, so the two reads happen in text order.
    const double x = Number();
    return TFloatPoint{x, Number()};
  }

 private:
  void SkipSeparators() {
    while (FPos < FText.size() && (IsBlank(FText[FPos]) || FText[FPos] == ',')) ++FPos;
  }
  void SkipDigits() {
    while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
  }
  std::string_view FText;
  size_t FPos = 0;
};

TFloatPoint Reflect(TFloatPoint control, TFloatPoint about) {
  // Example: (2, 3) reflected about (5, 5) gives (8, 7).
  return {2 * about.X - control.X, 2 * about.Y - control.Y};
}

// The points of an elliptical arc from p0 to p1 given the endpoint way, p0 left out.
void ArcPoints(TFloatPoint p0, double rx, double ry, double angleDeg, bool largeArc, bool sweep,
               TFloatPoint p1, TArrayOfFloatPoint& out) {
  // Signs of the radii are ignored. Equal endpoints add nothing, and a zero radius gives a
  // straight line.
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (p0.X == p1.X && p0.Y == p1.Y) return;
  if (rx == 0 || ry == 0) {
    out.push_back(p1);
    return;
  }
  const double phi = angleDeg * std::numbers::pi / 180;
  const double c = std::cos(phi), s = std::sin(phi);
  const double dx2 = (p0.X - p1.X) / 2, dy2 = (p0.Y - p1.Y) / 2;
  const double x1 = c * dx2 + s * dy2, y1 = -s * dx2 + c * dy2;
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  // Radii too small to reach p1 are scaled up until the ellipse just spans the chord. Example: p0
  // (0, 0), p1 (10, 0) and rx = ry = 1 give lambda = 25, so both radii become 5, num becomes 0,
  // and the centre is the midpoint (5, 0).
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // The sign chooses between the two possible centres. max keeps the root off a slightly negative
  // rounding result. den is nonzero here, because equal endpoints returned early.
  const double coef = (largeArc == sweep ? -1 : 1) * std::sqrt(std::max(0.0, num / den));
  const double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
  const double cx = c * cxp - s * cyp + (p0.X + p1.X) / 2;
  const double cy = s * cxp + c * cyp + (p0.Y + p1.Y) / 2;
  const double theta1 = std::atan2((y1 - cyp) / ry, (x1 - cxp) / rx);
  double dtheta = std::atan2((-y1 - cyp) / ry, (-x1 - cxp) / rx) - theta1;
  // After this, dtheta is positive when sweep is set and negative otherwise.
  if (sweep && dtheta < 0) dtheta += 2 * std::numbers::pi;
  if (!sweep && dtheta > 0) dtheta -= 2 * std::numbers::pi;
  // Pieces short enough that the chord strays at most a quarter pixel from the curve.
  const double r = std::max(rx, ry);
  // The step is the angle whose chord sags 0.25 from the circle of radius r. For r = 100 the step
  // is about 0.141 rad, so a half circle takes 23 pieces.
  const double step = r > 0.25 ? 2 * std::acos(1 - 0.25 / r) : std::numbers::pi / 2;
  const int pieces = static_cast<int>(std::clamp(std::ceil(std::fabs(dtheta) / step), 1.0, double{kMaxArcPieces}));
  // Only inner points are computed; the last point is p1 itself, so the arc ends exactly on it.
  for (int i = 1; i < pieces; ++i) {
    const double t = theta1 + dtheta * i / pieces;
    out.push_back({cx + rx * c * std::cos(t) - ry * s * std::sin(t), cy + rx * s * std::cos(t) + ry * c * std::sin(t)});
  }
  out.push_back(p1);
}

// Reads the whole path onto the canvas.
class TPathBuilder {
 public:
  explicit TPathBuilder(TCanvas32& canvas) : FCanvas(canvas) {}

  // Empty or blank text draws nothing. A letter switches the command, and numbers with no letter
  // repeat the current one.
  void Build(std::string_view text) {
    TPathReader in(text);
    in.SkipBlanks();
    if (in.AtEnd()) return;
    const char first = in.Next();
    if (first != 'M' && first != 'm') RaiseCommand(consts::SUnknownFirstCommand, first);
    MoveTo(in.Point());
    char command = first == 'M' ? 'L' : 'l';  // pairs after a move draw lines
    while (!in.AtEnd()) {
      if (!in.AtNumber()) {
        command = in.Next();
        if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(command) == std::string_view::npos)
          RaiseCommand(consts::SUnknownCommand, command);
      } else if (command == 'Z' || command == 'z') {
        RaiseCommand(consts::SUnknownCommand, in.Peek());  // a close takes no numbers
      }
      Run(command, in);
      // Pairs repeated after a move draw lines, keeping the move's case.
      if (command == 'M') command = 'L';
      if (command == 'm') command = 'l';
    }
  }

 private:
  void Run(char command, TPathReader& in) {
    // Lower-case commands add the current point as it was before this command. For h and v only
    // one coordinate is taken from it.
    const bool relative = command >= 'a';
    const TFloatPoint base = relative ? FCurrent : TFloatPoint{0, 0};
    auto point = [&] { return in.Point() + base; };
    // Setting bit 0x20 folds an upper-case ASCII letter to lower case.
    switch (command | 0x20) {
      case 'm': MoveTo(point()); break;
      case 'l': LineTo(point()); break;
      case 'h': LineTo({in.Number() + base.X, FCurrent.Y}); break;
      case 'v': LineTo({FCurrent.X, in.Number() + base.Y}); break;
      case 'c': {
        const TFloatPoint c1 = point(), c2 = point();
        CurveTo(c1, c2, point());
        break;
      }
      case 's': {
        // The first control is the previous cubic's second control reflected about the current
        // point. It is only reflected when the last command was a cubic, because Moved clears the
        // flag for every other command.
        const TFloatPoint c1 = FLastCubic ? Reflect(FControl, FCurrent) : FCurrent;
        const TFloatPoint c2 = point();
        CurveTo(c1, c2, point());
        break;
      }
      case 'q': {
        const TFloatPoint c = point();
        ConicTo(c, point());
        break;
      }
      case 't': ConicTo(FLastQuad ? Reflect(FControl, FCurrent) : FCurrent, point()); break;
      case 'a': {
        const double rx = in.Number(), ry = in.Number(), angle = in.Number();
        // Only exactly 1 sets a flag; 0, 2 or 0.5 all count as unset.
        const bool largeArc = in.Number() == 1;
        const bool sweep = in.Number() == 1;
        const TFloatPoint end = point();
        TArrayOfFloatPoint pieces;
        ArcPoints(FCurrent, rx, ry, angle, largeArc, sweep, end, pieces);
        // The arc is drawn as straight pieces, and Moved then clears both curve flags.
        for (const TFloatPoint& p : pieces) FCanvas.LineTo(Shift(p));
        Moved(end);
        break;
      }
      default:  // 'z'
        // The current point returns to the subpath's start, so a relative command after z measures
        // from there.
        FCanvas.ClosePath();
        Moved(FStart);
        break;
    }
  }

  // Only points sent to the canvas move right. FCurrent, FStart and FControl stay in path
  // coordinates, so relative offsets and reflections are unaffected.
  static TFloatPoint Shift(TFloatPoint p) { return {p.X + kOffsetX, p.Y}; }
  void Moved(TFloatPoint p, bool cubic = false, bool quad = false) {
    FCurrent = p;
    FLastCubic = cubic;
    FLastQuad = quad;
  }
  void MoveTo(TFloatPoint p) {
    FCanvas.MoveTo(Shift(p));
    FStart = p;
    Moved(p);
  }
  void LineTo(TFloatPoint p) {
    FCanvas.LineTo(Shift(p));
    Moved(p);
  }
  void CurveTo(TFloatPoint c1, TFloatPoint c2, TFloatPoint p) {
    FCanvas.CurveTo(Shift(c1), Shift(c2), Shift(p));
    FControl = c2;
    Moved(p, true, false);
  }
  void ConicTo(TFloatPoint c, TFloatPoint p) {
    FCanvas.ConicTo(Shift(c), Shift(p));
    FControl = c;
    Moved(p, false, true);
  }

  TCanvas32& FCanvas;
  TFloatPoint FCurrent, FStart, FControl;
  bool FLastCubic = false, FLastQuad = false;
};

}  // namespace

TKvSVGPathRenderer::TKvSVGPathRenderer(TBitmap32* bitmap)
    : FCanvas(bitmap != nullptr ? std::make_unique<TCanvas32>(*bitmap) : nullptr) {}

TKvSVGPathRenderer::~TKvSVGPathRenderer() = default;

void TKvSVGPathRenderer::SetPath(const std::string& value) {
  FPath = value;
  // Setting the path draws it at once; Refresh draws it again with the current colours and widths.
  Refresh();
}

void TKvSVGPathRenderer::Refresh() { RenderPath(FPath); }

void TKvSVGPathRenderer::RenderPath(const std::string& path) {
  if (!FCanvas) return;
  FCanvas->BeginPath();
  // If Build throws on bad data, nothing is filled or stroked.
  TPathBuilder(*FCanvas).Build(path);
  TFillBrush& brush = FCanvas->Brush();
  brush.Visible = (FColors & pcFill) != 0;
  // FAlpha replaces the fill colour's alpha; the stroke colour keeps its own.
  brush.Color = kv::SetAlpha(Color32(FFillColor), FAlpha);
  // With winding fill, overlapping subpaths drawn in the same direction stay filled.
  brush.FillMode = pfWinding;
  TStrokeBrush& stroke = FCanvas->StrokeBrush();
  // A width of 0 or less hides the stroke even when pcStroke is set.
  stroke.Visible = (FColors & pcStroke) != 0 && FStrokeWidth > 0;
  stroke.Color = Color32(FStrokeColor);
  stroke.Width = FStrokeWidth;
  FCanvas->FillAndStroke();
  FCanvas->BeginPath();
}

}  // namespace kv
