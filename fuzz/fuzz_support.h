// What the fuzz targets share: a canvas that draws nothing, sample files read into memory, and
// running a reader the way the program does, where only the program's own planned ends are
// allowed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "port/canvas.h"

namespace vmfuzz {

// The memory folder every target runs in; it does not exist on the disk.
inline const std::string FOLDER = "/velomark-fuzz/feed/";

// The files of a folder on the disk (name -> bytes), names ending in one of the extensions.
std::map<std::string, std::string> ReadFolder(const std::string& folder, const std::string& ext);
// The bundled sample feed (its folder is compiled in).
std::map<std::string, std::string> SampleFeed();
std::string SampleLayers();

// Starts a clean run: every global reset, the quiet ports, the memory folder mounted and filled.
void Begin(const std::map<std::string, std::string>& files);
// Runs the step. A planned end of the run (an error the program reports and ends on) is a normal
// outcome; a run-time error (an index outside a table) on input bytes is a fault and aborts.
void Run(const std::function<void()>& step);

// Writes one seed file per entry (the selector byte, then the bytes) into the folder named by the
// environment variable VELOMARK_WRITE_SEEDS, when it is set.
void WriteSeeds(const std::map<std::string, std::string>& seeds);

struct NullCanvas : vm::Canvas {
  vm::CanvasObject next = 1;
  vm::CanvasObject createPen(int, int, vm::Rgb) override { return next++; }
  vm::CanvasObject createSolidBrush(vm::Rgb) override { return next++; }
  vm::CanvasObject createFont(const vm::FontSpec&) override { return next++; }
  void deleteObject(vm::CanvasObject) override {}
  vm::CanvasObject select(vm::CanvasObject) override { return 0; }
  void moveTo(std::int32_t, std::int32_t) override {}
  void lineTo(std::int32_t, std::int32_t) override {}
  void polyline(const vm::CanvasPoint*, int) override {}
  void ellipse(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void rectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void polygon(const vm::CanvasPoint*, int) override {}
  void textOut(std::int32_t, std::int32_t, std::string_view) override {}
  void drawText(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::string_view, unsigned) override {}
  vm::TextSize textExtent(std::string_view t) override { return {static_cast<std::int32_t>(6 * t.size()), 10}; }
  void setTextColor(vm::Rgb) override {}
  void setBkColor(vm::Rgb) override {}
  void setBkMode(int) override {}
  int setRop2(int) override { return 0; }
  void setViewportOrg(std::int32_t, std::int32_t) override {}
};

}  // namespace vmfuzz
