// The canvas port over a GDI device context.
#include "platform/win32/canvas_gdi.h"

#include <cstring>
#include <string>
#include <vector>

namespace vmwin {
namespace {
// Carries canvas drawing calls over to GDI functions on one device context. The two local helpers
// convert colours and point lists, while pens, brushes and fonts travel as handles cast by
// CANVASOBJECT and GDIOBJECT, with 0 for none. An object must be made, then selected before it
// affects drawing; the previous one has to be selected back before the new one is deleted, because
// GDI does not delete a pen or brush that a device context still holds.
COLORREF colour(vm::Rgb c) { return RGB(c.r, c.g, c.b); }

// Copies field by field, so the two point types need not share a layout. A zero or negative n
// gives an empty vector, which polyline and polygon take as nothing to draw.
std::vector<POINT> points(const vm::CanvasPoint* pts, int n) {
  std::vector<POINT> v(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) v[i] = POINT{pts[i].x, pts[i].y};
  return v;
}
}  // namespace

vm::CanvasObject GdiCanvas::createPen(int style, int width, vm::Rgb color) {
  return CANVASOBJECT(CreatePen(style, width, colour(color)));
}

vm::CanvasObject GdiCanvas::createSolidBrush(vm::Rgb color) {
  return CANVASOBJECT(CreateSolidBrush(colour(color)));
}

// A positive height asks GDI for a cell height, a negative one for a character height, so the sign
// must survive the copy.
LOGFONTA LOGFONTOF(const vm::FontSpec& f) {
  LOGFONTA lf{};
  lf.lfHeight = f.height;
  lf.lfWidth = f.width;
  lf.lfEscapement = f.escapement;
  lf.lfOrientation = f.orientation;
  lf.lfWeight = f.weight;
  lf.lfItalic = f.italic;
  lf.lfUnderline = f.underline;
  lf.lfStrikeOut = f.strikeOut;
  lf.lfCharSet = f.charSet;
  lf.lfOutPrecision = f.outPrecision;
  lf.lfClipPrecision = f.clipPrecision;
  lf.lfQuality = f.quality;
  lf.lfPitchAndFamily = f.pitchAndFamily;
  // Cuts the name to 31 characters plus the terminator, as LF_FACESIZE is 32.
  lstrcpynA(lf.lfFaceName, f.face.c_str(), LF_FACESIZE);
  return lf;
}

vm::FontSpec FONTSPECOF(const LOGFONTA& lf) {
  vm::FontSpec f;
  // The bounded length keeps the read inside the array even if no terminator is found.
  f.face = std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  f.height = lf.lfHeight;
  f.width = lf.lfWidth;
  f.escapement = lf.lfEscapement;
  f.orientation = lf.lfOrientation;
  f.weight = lf.lfWeight;
  f.italic = lf.lfItalic;
  f.underline = lf.lfUnderline;
  f.strikeOut = lf.lfStrikeOut;
  f.charSet = lf.lfCharSet;
  f.outPrecision = lf.lfOutPrecision;
  f.clipPrecision = lf.lfClipPrecision;
  f.quality = lf.lfQuality;
  f.pitchAndFamily = lf.lfPitchAndFamily;
  return f;
}

vm::CanvasObject GdiCanvas::createFont(const vm::FontSpec& f) {
  LOGFONTA lf = LOGFONTOF(f);
  return CANVASOBJECT(CreateFontIndirectA(&lf));
}

void GdiCanvas::deleteObject(vm::CanvasObject obj) {
  if (obj) DeleteObject(GDIOBJECT(obj));
}

// Returns the object that was selected before, for the caller to select back later. Passing 0 does
// nothing.
vm::CanvasObject GdiCanvas::select(vm::CanvasObject obj) {
  if (!dc_ || !obj) return 0;
  return CANVASOBJECT(SelectObject(dc_, GDIOBJECT(obj)));
}

void GdiCanvas::moveTo(std::int32_t x, std::int32_t y) { MoveToEx(dc_, x, y, nullptr); }
void GdiCanvas::lineTo(std::int32_t x, std::int32_t y) { LineTo(dc_, x, y); }

void GdiCanvas::polyline(const vm::CanvasPoint* pts, int n) {
  std::vector<POINT> v = points(pts, n);
  if (!v.empty()) Polyline(dc_, v.data(), n);
}

void GdiCanvas::ellipse(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) { Ellipse(dc_, l, t, r, b); }
void GdiCanvas::rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) { Rectangle(dc_, l, t, r, b); }

void GdiCanvas::polygon(const vm::CanvasPoint* pts, int n) {
  std::vector<POINT> v = points(pts, n);
  if (!v.empty()) Polygon(dc_, v.data(), n);
}

void GdiCanvas::textOut(std::int32_t x, std::int32_t y, std::string_view text) {
  TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()));
}

void GdiCanvas::drawText(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::string_view text,
                         unsigned flags) {
  RECT rc{l, t, r, b};
  // The length of -1 below makes DrawTextA look for a terminator, which a string_view need not
  // have; hence the copy.
  std::string s(text);
  DrawTextA(dc_, s.c_str(), -1, &rc, flags);
}

// Measures with the font selected at the moment, so select the label's font first. The size stays
// 0 by 0 if the call fails.
vm::TextSize GdiCanvas::textExtent(std::string_view text) {
  SIZE sz{0, 0};
  GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &sz);
  return {sz.cx, sz.cy};
}

void GdiCanvas::setTextColor(vm::Rgb color) { SetTextColor(dc_, colour(color)); }
void GdiCanvas::setBkColor(vm::Rgb color) { SetBkColor(dc_, colour(color)); }
void GdiCanvas::setBkMode(int mode) { SetBkMode(dc_, mode); }
int GdiCanvas::setRop2(int mode) { return SetROP2(dc_, mode); }
void GdiCanvas::setViewportOrg(std::int32_t x, std::int32_t y) { SetViewportOrgEx(dc_, x, y, nullptr); }

// Styles, modes and flags are passed to GDI untranslated, so a differing value must stop the
// build.
static_assert(vm::PEN_SOLID == PS_SOLID && vm::BK_TRANSPARENT == TRANSPARENT && vm::BK_OPAQUE == OPAQUE &&
                  vm::ROP_NOT == R2_NOT && vm::ROP_COPYPEN == R2_COPYPEN && vm::TEXT_CENTER == DT_CENTER &&
                  vm::TEXT_VCENTER == DT_VCENTER && vm::TEXT_SINGLELINE == DT_SINGLELINE,
              "the canvas constants are the platform's values");

}  // namespace vmwin
