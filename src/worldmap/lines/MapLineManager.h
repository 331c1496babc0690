#pragma once
// The world map's registry of route and march lines: instanced lines under 64-bit uids chosen by
// the scripts, each scrolling its texture along the route at its own speed, and the hit test of
// a map tap against them. The map system creates one at each Init, drives Update every frame it
// is initialised, asks TryHitLine on every click and calls Release on its own release.
//
//   auto line = lines.CreateLine(7, 0.5f, {1, 1}, 1.0f, 0.5f);   // material 0, loop length 2
//   line->SetPositions(points);                                   // the scripts set the points
//   std::int64_t uid; if (lines.TryHitLine(tap, uid)) { ... }
//
// Deleted lines go back to the instanced-line pool only when nobody else (a script) still holds
// them; a held line stays that holder's alone. Release drops the lines without pooling them, so
// a line is freed once no script holds it. Main thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"

namespace vg::engine {
class Material;
}

namespace vg::worldrender {
class InstancingLine;
}

namespace vg::worldmap {

class MapLineManager {
 public:
  using LinePtr = std::shared_ptr<worldrender::InstancingLine>;
  static constexpr std::size_t kInitialCapacity = 128;
  static constexpr float kDefaultLineClickMultiple = 3.0f;

  explicit MapLineManager(std::vector<engine::Ref<engine::Material>> lineMaterials);
  MapLineManager(const MapLineManager&) = delete;
  MapLineManager& operator=(const MapLineManager&) = delete;

  // The line of `lineUid`; an existing uid returns its line unchanged. None (and nothing
  // recorded) without a material. `uvW` gives the loop length 1 / uvW; 0 or not finite gives
  // none (the line never scrolls) and a warning. The line registers at priority
  // `materialIndex` as given; its material is the one at the clamped index.
  LinePtr CreateLine(std::int64_t lineUid, float width, engine::Vector2 uvScale, float speed, float uvW,
                     int materialIndex = 0);
  // Unregisters the line and forgets its uid; an unknown uid only loses its speed and loop length.
  void DeleteLine(std::int64_t lineUid);
  // Only a uid that has a speed takes the new one.
  void UpdateLineSpeed(std::int64_t lineUid, float speed);
  // The first line (in the registry's order) with a segment whose click band, LineClickMultiple
  // line widths wide, holds the point in x and z. False and -1 when none does.
  bool TryHitLine(engine::Vector3 point, std::int64_t& hitLineUid) const;
  // Scrolls each line with a speed and a loop length by the frame's delta time: the V offset
  // runs down by speed × dt and jumps to the loop length when it falls below 0.
  void Update();
  void Release();

  float LineClickMultiple() const { return _lineClickMultiple; }
  void SetLineClickMultiple(float value) { _lineClickMultiple = value; }
  // The material at the index clamped to the array; null for no materials.
  engine::Material* GetMaterial(int index) const;

  LinePtr FindLine(std::int64_t lineUid) const;
  int LineCount() const { return static_cast<int>(_lines.size()); }
  bool HasSpeed(std::int64_t lineUid) const { return _lineSpeeds.contains(lineUid); }
  bool HasLoopLength(std::int64_t lineUid) const { return _lineLoopScale.contains(lineUid); }

 private:
  std::vector<engine::Ref<engine::Material>> _lineMaterials;
  std::unordered_map<std::int64_t, LinePtr> _lines;
  std::unordered_map<std::int64_t, float> _lineSpeeds;
  std::unordered_map<std::int64_t, float> _lineLoopScale;
  float _lineClickMultiple = kDefaultLineClickMultiple;
};

}  // namespace vg::worldmap
