// vghomeview: writes a picture of a city grid, or of a baked navigation mesh, as a PNG (a test
// tool, not shipped).
//
//   vghomeview <out.png> [--fixture | --navmesh] [--layout <HomeGridLayout.lua>] [--scale N]
//
// --fixture draws the 20 x 20 fixture of the picture test; --navmesh the baked navigation
// fixture ("Water" in blue) with a path's corners; otherwise the layout script (by default the
// demo's) builds the home grid through its bindings and names the workshop, the unit and its
// target, whose road and path are drawn on top.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "HomeGridPicture.h"
#include "NavMeshPicture.h"
#include "engine/loop/Runtime.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/ImageConversion.h"
#include "engine/time/Clock.h"
#include "home/HomeServices.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaState.h"

namespace {

using vg::home::grid::AStarPathFinding;
using vg::home::grid::CityGridManager;

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// Runs the layout script, which returns a table with Build(); Build writes the home grid and
// returns { workshop = {x, y, width, length}, unit = {x, y}, target = {x, y} }.
bool BuildFromLayout(const std::string& path, vg::tools::HomeGridScene& scene) {
  std::string source;
  if (!ReadText(path, source)) {
    std::cerr << "vghomeview: cannot read " << path << "\n";
    return false;
  }
  vg::scripting::LuaState lua;
  lua.Global().Set("layoutSource", source);
  lua.DoString(R"lua(
    local layout = assert(load(layoutSource, "=HomeGridLayout"))()
    local spots = layout.Build()
    workshop = spots.workshop
    unit = spots.unit
    target = spots.target
  )lua", "vghomeview");
  const auto grid = CityGridManager::GetHomeSceneInstance();
  if (!grid) {
    std::cerr << "vghomeview: the layout made no home grid\n";
    return false;
  }
  const auto number = [&](const char* table, const char* field) {
    return lua.Global().GetPath<int>(std::string(table) + "." + field).value_or(0);
  };
  if (const auto* roads = grid->GetRoadGrids(number("workshop", "x"), number("workshop", "y"),
                                             number("workshop", "width"), number("workshop", "length"))) {
    scene.roadCells = *roads;
  }
  scene.path = AStarPathFinding::Instance().GoToTargetPosSync(number("target", "x"), number("target", "y"),
                                                              number("unit", "x"), number("unit", "y"));
  return true;
}

// The baked navigation fixture with its path (two pixels per unit unless --scale says otherwise).
int WriteNavMesh(const std::string& out, int pixelsPerUnit) {
  std::vector<vg::engine::Vector3> corners;
  vg::tools::NavMeshView view = vg::tools::BakeNavMeshFixture(corners);
  view.pixelsPerUnit = pixelsPerUnit;
  const auto texture = vg::tools::DrawNavMesh(vg::engine::NavMesh::CalculateTriangulation(),
                                              vg::engine::NavMesh::GetAreaFromName("Water"), corners, view);
  const std::vector<std::uint8_t> png = vg::engine::ImageConversion::EncodeToPNG(*texture);
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!file || png.empty()) {
    std::cerr << "vghomeview: cannot write " << out << "\n";
    return 1;
  }
  std::cout << "vghomeview: " << out << " (" << texture->width() << " x " << texture->height()
            << ", navigation path of " << corners.size() << " corners)\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string layout = std::string(VG_CONTENT_DIR) + "/scripts/HomeGridLayout.lua";
  bool fixture = false;
  bool navmesh = false;
  int scale = 8;
  bool scaled = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--fixture") fixture = true;
    else if (arg == "--navmesh") navmesh = true;
    else if (arg == "--layout" && i + 1 < argc) layout = argv[++i];
    else if (arg == "--scale" && i + 1 < argc) {
      scale = std::max(1, std::min(64, std::atoi(argv[++i])));
      scaled = true;
    }
    else if (out.empty()) out = arg;
    else {
      std::cerr << "vghomeview: unexpected argument " << arg << "\n";
      return 2;
    }
  }
  if (out.empty()) {
    std::cerr << "usage: vghomeview <out.png> [--fixture | --navmesh] [--layout <file.lua>] [--scale N]\n";
    return 2;
  }
  vg::engine::FakeClock clock;
  vg::engine::ScopedClock scopedClock(clock);
  vg::engine::Runtime runtime;
  vg::home::RegisterHomeServices();
  if (navmesh) return WriteNavMesh(out, scaled ? scale : 2);
  vg::tools::HomeGridScene scene;
  try {
    if (fixture) scene = vg::tools::BuildPictureFixture();
    else if (!BuildFromLayout(layout, scene)) return 1;
  } catch (const std::exception& error) {
    std::cerr << "vghomeview: " << error.what() << "\n";
    return 1;
  }
  const auto grid = CityGridManager::GetHomeSceneInstance();
  const auto texture = vg::tools::DrawHomeGrid(*grid, scene, fixture ? 1 : scale);
  const std::vector<std::uint8_t> png = vg::engine::ImageConversion::EncodeToPNG(*texture);
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!file || png.empty()) {
    std::cerr << "vghomeview: cannot write " << out << "\n";
    return 1;
  }
  std::cout << "vghomeview: " << out << " (" << texture->width() << " x " << texture->height() << ", "
            << scene.roadCells.size() << " road cells, path of " << scene.path.size() << " cells)\n";
  return 0;
}
