// Benchmark of the map paint: the generated 2.5 M stop-time feed (18,000 stops) over a 500,000-link
// street layer laid over the same area, with street and stop labels and a selected trip, painted
// into a canvas that only counts its calls. Full view, a view of 1/50 of the area, and the
// selected trip's path and times alone.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/support/shapewriter.cpp"
#include "benchutil.h"
#include "feedgen.h"
#include "core/runtime.h"
#include "feed/tables.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "load/loader.h"
#include "map/drawobjects.h"
#include "map/labels.h"
#include "map/shapedraw.h"
#include "map/layers.h"
#include "map/view.h"
#include "ui/mapwindow/mapview.h"
#include "ui/mapwindow/paint.h"

using namespace vm;
using vmbench::now;

namespace {

// A canvas that draws nothing and counts what it is asked to draw.
struct CountingCanvas : Canvas {
  std::size_t calls = 0;
  CanvasObject next = 1;
  CanvasObject createPen(int, int, Rgb) override { return next++; }
  CanvasObject createSolidBrush(Rgb) override { return next++; }
  CanvasObject createFont(const FontSpec&) override { return next++; }
  void deleteObject(CanvasObject) override {}
  CanvasObject select(CanvasObject) override { ++calls; return 0; }
  void moveTo(std::int32_t, std::int32_t) override { ++calls; }
  void lineTo(std::int32_t, std::int32_t) override { ++calls; }
  void polyline(const CanvasPoint*, int) override { ++calls; }
  void ellipse(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++calls; }
  void rectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++calls; }
  void polygon(const CanvasPoint*, int) override { ++calls; }
  void textOut(std::int32_t, std::int32_t, std::string_view) override { ++calls; }
  void drawText(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::string_view, unsigned) override { ++calls; }
  TextSize textExtent(std::string_view t) override { return {static_cast<std::int32_t>(6 * t.size()), 10}; }
  void setTextColor(Rgb) override { ++calls; }
  void setBkColor(Rgb) override { ++calls; }
  void setBkMode(int) override { ++calls; }
  int setRop2(int) override { ++calls; return ROP_COPYPEN; }
  void setViewportOrg(std::int32_t, std::int32_t) override {}
};

constexpr int NLINKS = 500000;

// Streets on a 708 x 707 grid over the stops' extent, each a few hundred feet long.
void writeStreets(const std::string& base, float lonmin, float lonmax, float latmin, float latmax) {
  vmtest::ShapeWriter w;
  w.fields = {{"NAME", 'C', 30}, {"CLASS", 'C', 3}};
  w.records.reserve(NLINKS);
  const char* classes[] = {"A15", "A21", "A31", "A41"};
  const int cols = 708;
  const double dx = (lonmax - lonmin) / cols, dy = (latmax - latmin) / (NLINKS / cols + 1);
  std::uint32_t seed = 777;
  auto rnd = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int k = 0; k < NLINKS; ++k) {
    const double x = lonmin + (k % cols) * dx, y = latmin + (k / cols) * dy;
    const int npts = k % 10 == 0 ? 4 : (k % 10 <= 3 ? 3 : 2);
    std::vector<vmtest::ShapeXY> pts;
    for (int i = 0; i < npts; ++i) pts.push_back({x + i * dx * 0.8 / (npts - 1), y + (i % 2) * dy * 0.3});
    const unsigned r = rnd() % 100;
    const int c = r < 2 ? 0 : r < 10 ? 1 : r < 30 ? 2 : 3;
    const std::string name = c == 0 ? "I-" + std::to_string(1 + k % 99)
                                    : (r % 7 == 0 ? "US HIGHWAY " + std::to_string(1 + k % 300)
                                                  : "Street " + std::to_string(k % 9000));
    w.add({pts}, {name, classes[c]});
  }
  w.write(base);
}

struct Result {
  double best = 1e9, bestCpu = 1e9;  // wall clock and processor time
  std::size_t calls = 0;
};

template <class F>
Result timeIt(int runs, F f) {
  Result r;
  for (int i = 0; i < runs; ++i) {
    CountingCanvas dc;
    const double t0 = now(), c0 = vmbench::cpuNow();
    f(dc);
    r.best = std::min(r.best, now() - t0);
    r.bestCpu = std::min(r.bestCpu, vmbench::cpuNow() - c0);
    r.calls = dc.calls;
  }
  return r;
}

}  // namespace

int main() {
  RESETALL();
  FILLLABELFONTTEMPLATE();
  vmbench::FeedGen gen;
  gen.fillTables();
  FIXSTOPTMSEQ();
  STOPTMINDEX();
  BUILDTRIPGROUPS();
  GTFSLOADED = 1;
  for (RECNO s = 1; s <= NSTOP; ++s) {
    const float lat = static_cast<float>(STOP[s].stop_lat), lon = static_cast<float>(STOP[s].stop_lon);
    STOPLATMIN = std::min(STOPLATMIN, lat);
    STOPLATMAX = std::max(STOPLATMAX, lat);
    STOPLONMIN = std::min(STOPLONMIN, lon);
    STOPLONMAX = std::max(STOPLONMAX, lon);
  }
  std::printf("feed: %lld stops, %lld stop times, %lld trip groups\n", static_cast<long long>(NSTOP),
              static_cast<long long>(NSTOPTM), static_cast<long long>(NTRIPGROUPS));

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velomark_paint_bench";
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "streets").string();
  writeStreets(base, STOPLONMIN, STOPLONMAX, STOPLATMIN, STOPLATMAX);
  STREETFILE = base + ".shp";
  if (!READHWYSHAPE()) {
    std::printf("reading the street layer failed\n");
    return 1;
  }
  std::printf("street layer: %d links\n", STREETLAYER.NLINK);

  // The selection: the first trip group's pattern and one of its trips.
  SELGROUPTRIPNO = TRIPGROUPTRIPNO[1];
  TRIPSELPOS = 1;
  TRIPSELLISTNO[1] = SELGROUPTRIPNO;
  for (int i = 0; i < NDRAWOBJECTS; ++i) MAPOBJ[i] = 90000 + i;
  const ClientRect client{0, 0, 1004, 711};
  // Labels on for every class and for the stops at any scale: the heaviest paint.
  for (int k = 0; k < 4; ++k) STREETLAYERSCALE[k] = STREETLABELSCALE[k] = 0;
  STOPLABELSCALE = 0;

  auto paint = [&](Canvas& dc) { MAPPAINT(dc, client, true); };
  Result full = timeIt(5, paint);
  std::printf("full paint at %.1f px/mile, labels everywhere: %.4f s (best of 5; processor %.4f s), %zu canvas calls, %d street candidates, %d labels\n",
              MILES2XY, full.best, full.bestCpu, full.calls, NDRAWNAME, NDRAWNAME2);

  // 1/50 of the area: the scale times the square root of 50, about the same centre.
  const float k = std::sqrt(50.0f);
  VIEWMILES[0] /= k;
  VIEWMILES[1] /= k;
  Result zoomed = timeIt(5, paint);
  std::printf("zoomed paint (1/50 of the area) at %.1f px/mile: %.4f s (best of 5; processor %.4f s), %zu canvas calls, %d labels\n",
              MILES2XY, zoomed.best, zoomed.bestCpu, zoomed.calls, NDRAWNAME2);

  VIEWMILES[0] *= k;
  VIEWMILES[1] *= k;
  timeIt(1, paint);
  PREPAREOVERLAP(CLIENTRECT);
  Result trip = timeIt(20, [](Canvas& dc) {
    DRAWTRIPPATH(dc);
    DRAWTRIPTIMES(dc);
  });
  std::printf("selected trip alone (path and times, %d-stop pattern): %.5f s (best of 20; processor %.5f s), %zu canvas calls\n",
              static_cast<int>(TRIPSTOPS.stops(SELGROUPTRIPNO).size()), trip.best, trip.bestCpu, trip.calls);

  std::filesystem::remove_all(dir);
  return 0;
}
