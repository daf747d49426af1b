// The recording canvas.
#include "recording_canvas.h"

#include <algorithm>

namespace vmtest {

using vm::CanvasObject;

namespace {
// Records the drawing calls made on it, so that tests can compare them as data or text. The create
// methods hand out handles from one counter, and select uses the lists of created fonts and
// brushes to decide which of three slots a handle goes into. Calls are appended to one list in the
// order they arrive, and drawing, joined and count read that list afterwards. Handles are not
// checked: selecting a deleted one is recorded like any other selection.
std::string pointsText(const vm::CanvasPoint* pts, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += std::to_string(pts[i].x) + "," + std::to_string(pts[i].y);
  }
  return s;
}
}  // namespace

// The recorded call holds the colour as one number with red in the high byte: {255, 128, 0}
// becomes 0xFF8000, that is 16744448.
CanvasObject RecordingCanvas::createPen(int style, int width, vm::Rgb color) {
  // Pens, brushes and fonts share the counter, so a handle number belongs to one kind, which
  // select relies on.
  CanvasObject o = next++;
  pens.push_back(o);
  calls.push_back({CanvasCall::Pen, style, width, (color.r << 16) | (color.g << 8) | color.b, 0, o, {}});
  return o;
}
CanvasObject RecordingCanvas::createSolidBrush(vm::Rgb color) {
  CanvasObject o = next++;
  brushes.push_back(o);
  calls.push_back({CanvasCall::Brush, (color.r << 16) | (color.g << 8) | color.b, 0, 0, 0, o, {}});
  return o;
}
CanvasObject RecordingCanvas::createFont(const vm::FontSpec& font) {
  CanvasObject o = next++;
  fontObjects.push_back(o);
  // Added in step with fontObjects, so one index gives both a font's handle and its full spec. The
  // call itself keeps just height, escapement and face.
  fonts.push_back(font);
  calls.push_back({CanvasCall::Font, font.height, font.escapement, 0, 0, o, font.face});
  return o;
}
void RecordingCanvas::deleteObject(CanvasObject obj) {
  // The handle also stays in its list of created objects, so select still finds the right slot for
  // it.
  deleted.push_back(obj);
  calls.push_back({CanvasCall::Delete, 0, 0, 0, 0, obj, {}});
}
CanvasObject RecordingCanvas::select(CanvasObject obj) {
  calls.push_back({CanvasCall::Select, 0, 0, 0, 0, obj, {}});
  auto has = [&](const std::vector<CanvasObject>& v) { return std::find(v.begin(), v.end(), obj) != v.end(); };
  // Fonts and brushes are recognised by their lists; a handle in neither is taken for a pen.
  CanvasObject* slot = has(fontObjects) ? &selectedFont : has(brushes) ? &selectedBrush : &selectedPen;
  // Read before the slot is overwritten: the caller gets the previous object of that slot and can
  // select it back when done.
  CanvasObject old = *slot;
  *slot = obj;
  return old;
}
void RecordingCanvas::moveTo(std::int32_t x, std::int32_t y) { calls.push_back({CanvasCall::Move, x, y, 0, 0, 0, {}}); }
void RecordingCanvas::lineTo(std::int32_t x, std::int32_t y) { calls.push_back({CanvasCall::Line, x, y, 0, 0, 0, {}}); }
void RecordingCanvas::polyline(const vm::CanvasPoint* pts, int n) {
  // The point count goes into the first number and the points into the text, for example 2 and
  // "0,0 10,5".
  calls.push_back({CanvasCall::Polyline, n, 0, 0, 0, 0, pointsText(pts, n)});
}
void RecordingCanvas::ellipse(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  calls.push_back({CanvasCall::Ellipse, l, t, r, b, 0, {}});
}
void RecordingCanvas::rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  calls.push_back({CanvasCall::Rectangle, l, t, r, b, 0, {}});
}
void RecordingCanvas::polygon(const vm::CanvasPoint* pts, int n) {
  calls.push_back({CanvasCall::Polygon, n, 0, 0, 0, 0, pointsText(pts, n)});
}
void RecordingCanvas::textOut(std::int32_t x, std::int32_t y, std::string_view text) {
  calls.push_back({CanvasCall::TextOut, x, y, 0, 0, 0, std::string(text)});
}
void RecordingCanvas::drawText(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                               std::string_view text, unsigned flags) {
  // The flags take the field that holds the handle in other calls. drawing() does not print them,
  // so a test of the flags has to read calls.
  calls.push_back({CanvasCall::DrawText, l, t, r, b, flags, std::string(text)});
}
vm::TextSize RecordingCanvas::textExtent(std::string_view text) {
  // A fixed 6 by 10 cell per byte, whatever font is selected, keeps layouts predictable: "Speed"
  // measures 30 by 10. The query is not recorded.
  return {static_cast<std::int32_t>(6 * text.size()), 10};
}
void RecordingCanvas::setTextColor(vm::Rgb c) {
  calls.push_back({CanvasCall::TextColor, (c.r << 16) | (c.g << 8) | c.b, 0, 0, 0, 0, {}});
}
void RecordingCanvas::setBkColor(vm::Rgb c) {
  calls.push_back({CanvasCall::BkColor, (c.r << 16) | (c.g << 8) | c.b, 0, 0, 0, 0, {}});
}
void RecordingCanvas::setBkMode(int mode) { calls.push_back({CanvasCall::BkMode, mode, 0, 0, 0, 0, {}}); }
int RecordingCanvas::setRop2(int mode) {
  calls.push_back({CanvasCall::Rop2, mode, 0, 0, 0, 0, {}});
  // The previous mode is returned so that the caller can restore it, as with SetROP2.
  int old = rop;
  rop = mode;
  return old;
}
void RecordingCanvas::setViewportOrg(std::int32_t x, std::int32_t y) {
  calls.push_back({CanvasCall::ViewportOrg, x, y, 0, 0, 0, {}});
}

std::vector<std::string> RecordingCanvas::drawing() const {
  std::vector<std::string> out;
  auto n4 = [](const CanvasCall& c) {
    return std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c) + " " + std::to_string(c.d);
  };
  for (const CanvasCall& c : calls) {
    switch (c.op) {
      // Handles are printed as numbers, so creating one more object earlier shifts the numbers in
      // the expected texts.
      case CanvasCall::Select: out.push_back("select " + std::to_string(c.obj)); break;
      case CanvasCall::Move: out.push_back("move " + std::to_string(c.a) + " " + std::to_string(c.b)); break;
      case CanvasCall::Line: out.push_back("line " + std::to_string(c.a) + " " + std::to_string(c.b)); break;
      case CanvasCall::Polyline: out.push_back("polyline " + c.text); break;
      case CanvasCall::Polygon: out.push_back("polygon " + c.text); break;
      case CanvasCall::Ellipse: out.push_back("ellipse " + n4(c)); break;
      case CanvasCall::Rectangle: out.push_back("rectangle " + n4(c)); break;
      case CanvasCall::TextOut: out.push_back("textout " + std::to_string(c.a) + " " + std::to_string(c.b) + " " + c.text); break;
      case CanvasCall::DrawText: out.push_back("text " + n4(c) + " " + c.text); break;
      case CanvasCall::Rop2: out.push_back("rop " + std::to_string(c.a)); break;
      // Creating and deleting objects, colours, the background mode and the viewport origin leave
      // no line here; tests find them in calls.
      default: break;
    }
  }
  return out;
}

std::string RecordingCanvas::joined() const {
  std::string s;
  for (const std::string& l : drawing()) {
    if (!s.empty()) s += "; ";
    s += l;
  }
  return s;
}

// Counts in the raw calls, so it also covers operations that drawing() leaves out, such as Pen and
// Delete.
int RecordingCanvas::count(CanvasCall::Op op) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const CanvasCall& c) { return c.op == op; }));
}

}  // namespace vmtest
