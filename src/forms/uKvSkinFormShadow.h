// TKvFormShadow: a per-pixel-alpha pop-up window behind a skinned form that shows a blurred
// drop shadow of the form's shape and doubles as an invisible resize margin around it. The
// skinned form decides when it is built, shown, moved, stretched or hidden.
#pragma once

#include <cstdint>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Color.h"
#include "platform/rtl/Object.h"
#include "platform/win/WinTypes.h"

namespace kv {

inline constexpr char16_t SHADOW_CLASS[] = u"TKvSkinFormShadowWnd";
inline constexpr char16_t SHADOW_PROP[] = u"KvSkinShadowSelf";

// Offsets read from form files are kept within this many pixels either way.
constexpr int kMaxShadowOffset = 200;

class TKvFormShadow : public TObject {
 public:
  TKvFormShadow();
  ~TKvFormShadow() override;

  // Remembers the owner, makes the window when needed, builds the shadow from the mask and
  // shows it for a form at (left, top).
  void Update(HWND owner, int left, int top, int formW, int formH, const TBitmap32* mask);
  // The same without showing.
  void Prebuild(HWND owner, int formW, int formH, const TBitmap32* mask);
  // Update and Prebuild for a form shaped as BuildRoundRectMask shapes it (radius 0 or less:
  // a plain opaque rectangle). The picture is the one the mask would give, composed from a
  // small blurred template that is kept while the settings stay the same.
  void UpdateRoundRect(HWND owner, int left, int top, int formW, int formH, int radius);
  void PrebuildRoundRect(HWND owner, int formW, int formH, int radius);
  // Shows the current shadow for a form at (left, top).
  void ShowAt(int left, int top);
  // Moves the window to (left - Ext, top - Ext), directly below the owner, without sizing.
  void Reposition(int left, int top);
  // Shows the current shadow stretched to a new form size without blurring again (live
  // resizing): corners kept, edges stretched.
  void StretchTo(int left, int top, int formW, int formH);
  void Hide();
  // Remembers the owner and shows the window directly below it.
  void ShowBelow(HWND owner);
  // The sizing direction (WMSZ_*) for a point in window coordinates, 0 over the form.
  int HitDir(int x, int y) const;

  HWND Handle() const { return FWnd; }
  bool Visible() const;
  bool Resizable() const { return FResizable; }
  void SetResizable(bool value) { FResizable = value; }
  TColor32 Color() const { return FColor; }
  void SetColor(TColor32 value) { FColor = value; }
  int Size() const { return FSize; }
  // 0 to kMaxShadowSize.
  void SetSize(int value);
  uint8_t Alpha() const { return FAlpha; }
  void SetAlpha(uint8_t value) { FAlpha = value; }
  int OffsetX() const { return FOffsetX; }
  void SetOffsetX(int value);
  int OffsetY() const { return FOffsetY; }
  void SetOffsetY(int value);
  // The margin of the shadow around the form.
  int Ext() const { return FExt; }
  // The built shadow (premultiplied); empty before the first build or for a form too large.
  const TBitmap32& Bitmap() const { return FBmp; }

 private:
  // What a template depends on.
  struct TTemplateKey {
    TColor32 color = 0;
    int size = -1, offsetX = 0, offsetY = 0, radius = 0;
    uint8_t alpha = 0;
    friend bool operator==(const TTemplateKey&, const TTemplateKey&) = default;
  };

  void CreateWnd(HWND owner);
  // Sets Ext and the form size; false (and no shadow) for a form too large for one.
  bool StartBuild(int formW, int formH);
  void BuildFrom(const TBitmap32* mask, int formW, int formH);
  void BuildRoundRect(int formW, int formH, int radius);
  // The shadow picture of a form of the mask's shape and size into `out`.
  void Render(const TBitmap32& mask, int formW, int formH, TBitmap32& out) const;
  void Flush(int left, int top);
  // Puts the picture on the window at (left - Ext, top - Ext) and shows it below the owner.
  void Present(const TBitmap32& picture, int left, int top);
  static LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND FWnd = nullptr;
  HWND FOwner = nullptr;
  TBitmap32 FBmp;
  TBitmap32 FMask;       // the mask of the last form too small for the template
  TBitmap32 FTemplate;   // the picture of the smallest form of the template's shape
  TTemplateKey FTemplateKey;
  TBitmap32 FStretched;  // what StretchTo last showed
  TColor32 FColor = 0xFF000000;
  int FSize = 8;
  int FOffsetX = 0;
  int FOffsetY = 2;
  uint8_t FAlpha = 110;
  int FExt = 0;
  int FLastW = -1, FLastH = -1;
  int FFormW = 0, FFormH = 0;
  bool FResizable = true;
};

// Sizes the bitmap to width x height, clears it to 0 and fills an anti-aliased rounded
// rectangle over all of it, corners of the given radius, in opaque black.
void BuildRoundRectMask(TBitmap32& bmp, int w, int h, int radius);

}  // namespace kv
