// A canvas that records every call, for tests and benchmarks of drawing code.
#pragma once
#include <string>
#include <vector>

#include "port/canvas.h"

namespace vmtest {

struct CanvasCall {
  enum Op { Pen, Brush, Font, Delete, Select, Move, Line, Polyline, Ellipse, Rectangle, Polygon,
            TextOut, DrawText, TextColor, BkColor, BkMode, Rop2, ViewportOrg } op;
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  vm::CanvasObject obj = 0;
  std::string text;  // texts; the points of polylines and polygons as "x,y x,y ..."
};

struct RecordingCanvas : vm::Canvas {
  std::vector<CanvasCall> calls;
  std::vector<vm::FontSpec> fonts;  // the description of each font made, by object order
  vm::CanvasObject next = 1;
  vm::CanvasObject selectedPen = 0, selectedFont = 0, selectedBrush = 0;
  std::vector<vm::CanvasObject> pens, brushes, fontObjects, deleted;
  int rop = vm::ROP_COPYPEN;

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
  vm::TextSize textExtent(std::string_view text) override;  // 6 pixels a character, 10 high
  void setTextColor(vm::Rgb color) override;
  void setBkColor(vm::Rgb color) override;
  void setBkMode(int mode) override;
  int setRop2(int mode) override;
  void setViewportOrg(std::int32_t x, std::int32_t y) override;

  // The drawing calls as lines: "move x y", "line x y", "ellipse l t r b", "select <obj>",
  // "text l t r b <text>" ...; object creation and deletion are left out.
  std::vector<std::string> drawing() const;
  std::string joined() const;  // drawing() joined with "; "
  int count(CanvasCall::Op op) const;
  void clear() { calls.clear(); }
};

}  // namespace vmtest
