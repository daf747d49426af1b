// The drawing canvas port: pens, brushes, fonts, lines, shapes, text and raster mode on one
// drawing surface. The platform implements it over a device context; tests record the calls.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vm {

// A pen, brush or font made by a canvas; 0 = none. Objects outlive the surface they were made
// on (the main window makes its pens once and uses them in every paint).
using CanvasObject = std::uintptr_t;

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct CanvasPoint {
  std::int32_t x, y;
};

// A font description (the fields of a logical font); height < 0 gives the character height.
struct FontSpec {
  std::string face = "Arial";
  std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 400;
  std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 1, outPrecision = 0;
  std::uint8_t clipPrecision = 0, quality = 0, pitchAndFamily = 0;
};

// Pen styles, background modes, raster modes and text flags, with the platform's values.
inline constexpr int PEN_SOLID = 0;
inline constexpr int BK_TRANSPARENT = 1;
inline constexpr int BK_OPAQUE = 2;
inline constexpr int ROP_COPYPEN = 13;
inline constexpr int ROP_NOT = 6;  // inverts the pixels drawn over: the rubber box
inline constexpr unsigned TEXT_CENTER = 0x1;
inline constexpr unsigned TEXT_VCENTER = 0x4;
inline constexpr unsigned TEXT_SINGLELINE = 0x20;
inline constexpr unsigned TEXT_NOCLIP = 0x100;

struct TextSize {
  std::int32_t cx, cy;
};

struct Canvas {
  virtual ~Canvas() = default;
  // Objects.
  virtual CanvasObject createPen(int style, int width, Rgb color) = 0;
  virtual CanvasObject createSolidBrush(Rgb color) = 0;
  virtual CanvasObject createFont(const FontSpec& font) = 0;
  virtual void deleteObject(CanvasObject obj) = 0;  // never while it is selected
  // Selects a pen, brush or font into the surface; returns the one it replaced.
  virtual CanvasObject select(CanvasObject obj) = 0;
  // Drawing, in surface coordinates (after the viewport origin).
  virtual void moveTo(std::int32_t x, std::int32_t y) = 0;
  virtual void lineTo(std::int32_t x, std::int32_t y) = 0;
  virtual void polyline(const CanvasPoint* pts, int n) = 0;
  virtual void ellipse(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) = 0;
  virtual void rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) = 0;
  virtual void polygon(const CanvasPoint* pts, int n) = 0;
  // Text: at a point, or formatted into a rectangle with TEXT_* flags.
  virtual void textOut(std::int32_t x, std::int32_t y, std::string_view text) = 0;
  virtual void drawText(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                        std::string_view text, unsigned flags) = 0;
  virtual TextSize textExtent(std::string_view text) = 0;
  virtual void setTextColor(Rgb color) = 0;
  virtual void setBkColor(Rgb color) = 0;
  virtual void setBkMode(int mode) = 0;
  virtual int setRop2(int mode) = 0;  // returns the previous raster mode
  virtual void setViewportOrg(std::int32_t x, std::int32_t y) = 0;
};

}  // namespace vm
