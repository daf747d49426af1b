// Benchmark of the street layer: writes a county-sized street shapefile (500,000 polylines, about
// 1.25 million points, with names and classes), reads it as the street layer and draws a full view
// of it into a recording canvas.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/support/recording_canvas.cpp"
#include "../tests/support/shapewriter.cpp"
#include "core/runtime.h"
#include "map/labels.h"
#include "map/layers.h"
#include "map/shapedraw.h"
#include "map/view.h"
#include "ui/mapwindow/mainwindow.h"
#include "ui/mapwindow/startup.h"

using namespace vm;

namespace {
double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

constexpr int NLINKS = 500000;

void writeCounty(const std::string& base) {
  vmtest::ShapeWriter w;
  w.fields = {{"NAME", 'C', 30}, {"CLASS", 'C', 3}};
  w.records.reserve(NLINKS);
  const char* classes[] = {"A15", "A21", "A31", "A41"};
  std::uint32_t seed = 12345;
  auto rnd = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int k = 0; k < NLINKS; ++k) {
    // Links on a 700 x 700 grid over about 35 x 35 miles, each a tenth of a mile or so long.
    const double x = -74.5 + (k % 700) * 0.00095 + (rnd() % 100) * 1e-6;
    const double y = 40.0 + (k / 700) * 0.00072 + (rnd() % 100) * 1e-6;
    const int npts = k % 10 == 0 ? 4 : (k % 10 <= 3 ? 3 : 2);
    std::vector<vmtest::ShapeXY> pts;
    for (int i = 0; i < npts; ++i) pts.push_back({x + i * 0.0006 / (npts - 1), y + (i % 2) * 0.0002});
    const unsigned r = rnd() % 100;
    const char* cls = classes[r < 2 ? 0 : r < 10 ? 1 : r < 30 ? 2 : 3];
    w.add({pts}, {"Street " + std::to_string(k % 9000), cls});
  }
  w.write(base);
}

struct Draw {
  double best = 1e9;
  std::size_t calls = 0;
  std::int32_t candidates = 0;
};

Draw drawFull(int runs) {
  vmtest::RecordingCanvas dc;
  const LayerPens pens = MAKELAYERPENS(dc);
  const std::int32_t all[2] = {-1, 1000000000};
  Draw d;
  for (int i = 0; i < runs; ++i) {
    dc.clear();
    PREPAREOVERLAP(CLIENTRECT);
    auto t0 = std::chrono::steady_clock::now();
    SHAPEDRAW(dc, CLIENTRECT, pens, all, STREETLAYER);
    d.best = std::min(d.best, since(t0));
    d.calls = dc.calls.size();
    d.candidates = NDRAWNAME;
  }
  return d;
}
}  // namespace

int main() {
  RESETALL();
  FILLLABELFONTTEMPLATE();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velomark_map_bench";
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "county").string();

  auto t0 = std::chrono::steady_clock::now();
  writeCounty(base);
  std::printf("write      %d polylines: %.3f s (%.1f MB .shp)\n", NLINKS, since(t0),
              std::filesystem::file_size(base + ".shp") / 1e6);

  double bestRead = 1e9;
  for (int i = 0; i < 3; ++i) {
    STREETFILE = base + ".shp";
    t0 = std::chrono::steady_clock::now();
    if (!READHWYSHAPE()) {
      std::printf("reading failed\n");
      return 1;
    }
    bestRead = std::min(bestRead, since(t0));
  }
  std::printf("read       %d links, %d interior points: %.3f s (best of 3)\n", STREETLAYER.NLINK,
              STREETLAYER.NSHAPE, bestRead);

  // The main window's view of the whole layer: the map area of a 1004 x 711 client area.
  CLIENTRECT = {0, 0, 1004, 711};
  MAPCENTERXY[0] = 502;
  MAPCENTERXY[1] = static_cast<std::int16_t>((711 - CONTROLBARHEIGHT) / 2);
  MILES2XY = std::min(1004.0f / VIEWMILES[0], (711.0f - CONTROLBARHEIGHT) / VIEWMILES[1]);
  Draw d = drawFull(5);
  std::printf("draw       full view at %.1f pixels a mile (default scales): %.3f s, %zu canvas calls\n",
              MILES2XY, d.best, d.calls);

  // Everything on: all classes, dots and label candidates at this scale.
  for (int k = 0; k < 4; ++k) STREETLAYERSCALE[k] = STREETLABELSCALE[k] = 0;
  INTERSECTIONLAYERSCALE = 0;
  d = drawFull(5);
  std::printf("draw       full view, every class, dot and label candidate: %.3f s, %zu canvas calls, %d candidates\n",
              d.best, d.calls, d.candidates);

  std::filesystem::remove_all(dir);
  return 0;
}
