/*
 * Samples a triangulated mesh from above, one test point per pixel, then draws the path's segments
 * and corners over it. The baking function loads the fixture mesh, fills the corners and returns
 * the rectangle to draw, so it has to run before the mesh is triangulated for drawing.
 */
#include "NavMeshPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshData.h"
#include "home/buoyancy/FootprintMath.h"
#include "support/NavMeshFixture.h"

namespace vg::tools {

using engine::Color32;
using engine::Vector2;

namespace {

constexpr Color32 kOff{0, 0, 0, 255};
constexpr Color32 kWalkable{160, 160, 160, 255};
constexpr Color32 kWater{40, 80, 220, 255};
constexpr Color32 kSegment{240, 220, 40, 255};
constexpr Color32 kCorner{220, 40, 40, 255};

}  // namespace

engine::Ref<engine::Texture2D> DrawNavMesh(const engine::NavMeshTriangulation& mesh, int waterArea,
                                           const std::vector<engine::Vector3>& corners, const NavMeshView& view) {
  const int ppu = std::max(1, view.pixelsPerUnit);
  // The fixture's view, 42 by 12 units at 2 pixels per unit, gives 84 x 24; a rectangle without
  // extent still gives one pixel.
  const int width = std::max(1, static_cast<int>(std::lround((view.max.x - view.min.x) * ppu)));
  const int height = std::max(1, static_cast<int>(std::lround((view.max.y - view.min.y) * ppu)));
  std::vector<Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kOff);
  const auto flat = [&](int index) {
    const engine::Vector3& v = mesh.vertices[static_cast<std::size_t>(index)];
    return Vector2(v.x, v.z);
  };
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      // The pixel's centre is tested: with min.x -1 and 2 pixels per unit, column 0 samples x =
      // -0.75.
      const Vector2 p(view.min.x + (px + 0.5f) / ppu, view.min.y + (py + 0.5f) / ppu);
      for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        if (!home::FootprintMath::PointInTriangle(p, flat(mesh.indices[t]), flat(mesh.indices[t + 1]),
                                                  flat(mesh.indices[t + 2]))) {
          continue;
        }
        // Areas hold one entry per triangle, indices three; a triangle without an entry counts as
        // plain walkable.
        const bool water = t / 3 < mesh.areas.size() && mesh.areas[t / 3] == waterArea;
        pixels[static_cast<std::size_t>(py * width + px)] = water ? kWater : kWalkable;
        break;
      }
    }
  }
  const auto plot = [&](float x, float z, Color32 colour) {
    // Floor sends a point just left of the view to -1, where the range check drops it; a plain
    // cast would pull it into column 0.
    const int px = static_cast<int>(std::floor((x - view.min.x) * ppu));
    const int py = static_cast<int>(std::floor((z - view.min.y) * ppu));
    if (px >= 0 && px < width && py >= 0 && py < height) pixels[static_cast<std::size_t>(py * width + px)] = colour;
  };
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    const engine::Vector3 a = corners[i], b = corners[i + 1];
    // Two samples per pixel of length leave no gaps, and the minimum of 1 avoids dividing by zero
    // when two corners coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.z - a.z) * ppu * 2)));
    for (int s = 0; s <= steps; ++s) {
      const float f = static_cast<float>(s) / steps;
      plot(a.x + (b.x - a.x) * f, a.z + (b.z - a.z) * f, kSegment);
    }
  }
  for (const engine::Vector3& c : corners) plot(c.x, c.z, kCorner);

  engine::Ref<engine::Texture2D> texture = engine::Texture2D::Create(width, height, engine::TextureFormat::RGBA32, false);
  texture->SetPixels32(pixels);
  texture->Apply(false);
  return texture;
}

NavMeshView BakeNavMeshFixture(std::vector<engine::Vector3>& corners) {
  // Static, so the data is still held when the caller triangulates after the return.
  static engine::Ref<engine::NavMeshData> data;
  data = engine::Object::Create<engine::NavMeshData>();
  corners.clear();
  if (!data->Load(test::NavMeshFixtureSource(), {}, {test::kNavMeshFixtureWater}) ||
      !engine::NavMesh::AddNavMeshData(*data)) {
    return {};
  }
  engine::NavMeshPath path;
  // Without a path the corners stay empty and the mesh is still drawn.
  if (engine::NavMesh::CalculatePath({2, 0, 8}, {26, 0, 8}, engine::NavMesh::AllAreas, path)) {
    corners = path.corners();
  }
  return NavMeshView{{-1, -1}, {41, 11}, 2};
}

}  // namespace vg::tools
