/*
 * Keeps the map's lines in three tables under the same uid: the line, its scroll speed and its
 * loop length. CreateLine takes a line from the shared instancing manager, sets it up, records it
 * and registers it for drawing; Update then moves its texture offset each frame, and TryHitLine
 * walks its points. DeleteLine and Release both unregister a line before letting it go, but only
 * DeleteLine may hand it back to the pool.
 */
#include "worldmap/lines/MapLineManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/render/Material.h"
#include "scripting/helpers/MathUtility.h"
#include "worldrender/lines/InstancingLine.h"
#include "worldrender/lines/InstancingLineManager.h"

namespace vg::worldmap {

using worldrender::InstancingLineManager;

MapLineManager::MapLineManager(std::vector<engine::Ref<engine::Material>> lineMaterials)
    : _lineMaterials(std::move(lineMaterials)) {
  // Room for this many uids is made at once, so the tables need not rehash until they outgrow it.
  _lines.reserve(kInitialCapacity);
  _lineSpeeds.reserve(kInitialCapacity);
  _lineLoopScale.reserve(kInitialCapacity);
}

engine::Material* MapLineManager::GetMaterial(int index) const {
  if (_lineMaterials.empty()) return nullptr;
  const int last = static_cast<int>(_lineMaterials.size()) - 1;
  // With three materials, index 7 gives the last one and -1 the first.
  return _lineMaterials[static_cast<std::size_t>(std::clamp(index, 0, last))].Get();
}

MapLineManager::LinePtr MapLineManager::CreateLine(std::int64_t lineUid, float width, engine::Vector2 uvScale,
                                                   float speed, float uvW, int materialIndex) {
  if (auto found = _lines.find(lineUid); found != _lines.end()) return found->second;
  // The material is settled before a line is taken from the pool, so a failure here leaves nothing
  // to give back.
  engine::Material* material = GetMaterial(materialIndex);
  if (material == nullptr) return nullptr;
  LinePtr line = InstancingLineManager::Instance()->GetLine();
  line->SetLineWidth(width);
  line->SetUVScale(uvScale);
  line->Material = engine::Ref<engine::Material>(material);
  _lines.emplace(lineUid, line);
  _lineSpeeds[lineUid] = speed;
  // The test keeps the division from producing an infinite or NaN loop length. A uvW of 0.5 gives
  // a length of 2.
  if (uvW != 0.0f && std::isfinite(uvW)) {
    _lineLoopScale[lineUid] = 1.0f / uvW;
  } else {
    _lineLoopScale.erase(lineUid);
    engine::Debug::LogWarning("MapLineManager.CreateLine: line " + std::to_string(lineUid) +
                       " has a uvW of 0 or not finite; it has no loop length and does not scroll");
  }
  // Registration comes last, once the width, scale and material are set.
  line->Register(materialIndex);
  return line;
}

void MapLineManager::DeleteLine(std::int64_t lineUid) {
  if (auto found = _lines.find(lineUid); found != _lines.end()) {
    // The pointer is moved out of the table and its entry erased before the count is read below; a
    // copy left in the table would keep the count above 1, and no line would ever be pooled.
    LinePtr line = std::move(found->second);
    _lines.erase(found);
    line->Unregister();
    // A line a script still holds stays that script's; only a free one goes back to the pool.
    if (line.use_count() == 1) {
      // TryInstance may answer null when there is no pool. The line is then simply freed with the
      // local pointer.
      if (InstancingLineManager* manager = InstancingLineManager::TryInstance()) manager->RecycleLine(std::move(line));
    }
  }
  _lineSpeeds.erase(lineUid);
  _lineLoopScale.erase(lineUid);
}

void MapLineManager::UpdateLineSpeed(std::int64_t lineUid, float speed) {
  if (auto found = _lineSpeeds.find(lineUid); found != _lineSpeeds.end()) found->second = speed;
}

bool MapLineManager::TryHitLine(engine::Vector3 point, std::int64_t& hitLineUid) const {
  for (const auto& [uid, line] : _lines) {
    const std::vector<engine::Vector3>& points = line->Positions;
    const float band = line->LineWidth() * _lineClickMultiple;
    // Starting at 1 pairs each point with the one before it, so a line with fewer than two points
    // cannot be hit.
    for (std::size_t i = 1; i < points.size(); ++i) {
      if (scripting::MathUtility::IsPointHitLineSegmentXZ(point, points[i - 1], points[i], band)) {
        hitLineUid = uid;
        return true;
      }
    }
  }
  hitLineUid = -1;
  return false;
}

void MapLineManager::Update() {
  const float dt = engine::Time::deltaTime();
  for (const auto& [uid, line] : _lines) {
    const auto speed = _lineSpeeds.find(uid);
    const auto loop = _lineLoopScale.find(uid);
    if (speed == _lineSpeeds.end() || loop == _lineLoopScale.end()) continue;
    engine::Vector2 offset = line->UVOffset();
    float v = offset.y - dt * speed->second;
    // The overshoot is dropped, not carried over: with a length of 2, an offset of 0.05 and a step
    // of 0.1, the offset becomes 2 and not 1.95.
    if (v < 0.0f) v = loop->second;
    offset.y = v;
    line->SetUVOffset(offset);
  }
}

void MapLineManager::Release() {
  for (const auto& [uid, line] : _lines) line->Unregister();
  _lines.clear();
  _lineSpeeds.clear();
  _lineLoopScale.clear();
}

MapLineManager::LinePtr MapLineManager::FindLine(std::int64_t lineUid) const {
  const auto found = _lines.find(lineUid);
  return found == _lines.end() ? nullptr : found->second;
}

}  // namespace vg::worldmap
