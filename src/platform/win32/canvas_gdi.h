// The canvas port over a GDI device context.
#pragma once
#include "platform/win32/win32.h"
#include "port/canvas.h"

namespace vmwin {

// Draws on the device context it is given (a paint's, or a window's); objects it makes are
// ordinary GDI objects that outlive it. With no device context it can only make and delete objects.
class GdiCanvas : public vm::Canvas {
 public:
  explicit GdiCanvas(HDC dc) : dc_(dc) {}
  HDC dc() const { return dc_; }

  vm::CanvasObject createPen(int style, int width, vm::Rgb color) override;
  vm::CanvasObject createSolidBrush(vm::Rgb color) override;
  vm::CanvasObject createFont(const vm::FontSpec& font) override;
  void deleteObject(vm::CanvasObject obj) override;
  vm::CanvasObject select(vm::CanvasObject obj) override;
  void moveTo(std::int32_t x, std::int32_t y) override;
  void lineTo(std::int32_t x, std::int32_t y) override;
  void polyline(const vm::CanvasPoint* pts, int n) override;
  void ellipse(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) override;
  void rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) override;
  void polygon(const vm::CanvasPoint* pts, int n) override;
  void textOut(std::int32_t x, std::int32_t y, std::string_view text) override;
  void drawText(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::string_view text,
                unsigned flags) override;
  vm::TextSize textExtent(std::string_view text) override;
  void setTextColor(vm::Rgb color) override;
  void setBkColor(vm::Rgb color) override;
  void setBkMode(int mode) override;
  int setRop2(int mode) override;
  void setViewportOrg(std::int32_t x, std::int32_t y) override;

 private:
  HDC dc_;
};

// A canvas font description as a LOGFONTA, and back.
LOGFONTA LOGFONTOF(const vm::FontSpec& f);
vm::FontSpec FONTSPECOF(const LOGFONTA& lf);

// A GDI object as a canvas object, and back.
inline vm::CanvasObject CANVASOBJECT(HGDIOBJ h) { return reinterpret_cast<vm::CanvasObject>(h); }
inline HGDIOBJ GDIOBJECT(vm::CanvasObject o) { return reinterpret_cast<HGDIOBJ>(o); }

}  // namespace vmwin
