// Fuzz target: the shapefile and dBASE reader as a layer load, then the drawing of the layer.
// Input: the .shp length and the .shx length (4 bytes each, little-endian), the .shp, the .shx,
// and the rest as the .dbf (no .dbf when nothing is left).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "map/layers.h"
#include "map/shapedraw.h"
#include "map/view.h"

namespace {
std::uint32_t le32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
std::string pack(const std::string& shp, const std::string& shx, const std::string& dbf) {
  std::string s(8, '\0');
  std::uint32_t a = static_cast<std::uint32_t>(shp.size()), b = static_cast<std::uint32_t>(shx.size());
  std::memcpy(s.data(), &a, 4);
  std::memcpy(s.data() + 4, &b, 4);
  return s + shp + shx + dbf;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto layers = vmfuzz::ReadFolder(vmfuzz::SampleLayers(), "");
  std::map<std::string, std::string> seeds;
  for (const char* base : {"streets", "zones"}) {
    std::string b(base);
    seeds["sample-" + b] = pack(layers[b + ".shp"], layers[b + ".shx"], layers[b + ".dbf"]);
  }
  vmfuzz::WriteSeeds(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::size_t rest = size - 8;
  std::size_t nshp = std::min<std::size_t>(le32(data), rest);
  std::size_t nshx = std::min<std::size_t>(le32(data + 4), rest - nshp);
  const char* p = reinterpret_cast<const char*>(data) + 8;
  std::map<std::string, std::string> files{{"layer.shp", std::string(p, nshp)},
                                           {"layer.shx", std::string(p + nshp, nshx)}};
  if (rest > nshp + nshx) files["layer.dbf"] = std::string(p + nshp + nshx, rest - nshp - nshx);
  vmfuzz::Begin(files);
  vm::STREETFILE = vmfuzz::FOLDER + "layer.shp";
  vmfuzz::Run([] {
    if (!vm::READHWYSHAPE()) return;
    // A paint of the whole layer and one zoomed in on its centre.
    vmfuzz::NullCanvas dc;
    vm::LayerPens pens = vm::MAKELAYERPENS(dc);
    vm::CLIENTRECT = {0, 0, 900, 785};
    vm::MAPCENTERXY[0] = 450;
    vm::MAPCENTERXY[1] = 300;
    const float miles = std::max(vm::VIEWMILES[0], vm::VIEWMILES[1]);
    for (float scale : {std::isfinite(miles) && miles > 0.001f ? 900.0f / miles : 100.0f, 5000.0f}) {
      vm::MILES2XY = scale;
      vm::DRAWLAYERS(dc, vm::CLIENTRECT, pens);
    }
  });
  return 0;
}
