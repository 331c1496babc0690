#pragma once
// A marching troop: the scripts hand over the march as the server describes it (start and reach
// time, target tile, legs with their durations and remaining times); the component lays every
// leg on the straight line from the start to the target, places the troop where the march stands
// now and interpolates it each frame against the server clock (MapSystem::ServerTimeOffset plus
// the engine's unscaled time), compensating half the game ping. At the reach time, or after the
// last segment, it stops at the last segment's end and calls OnMovementStop.
//
//   troop->SetMarchInfo(info, version, 1, 3, 2.0f);   // LuaError naming a missing key
//   troop->SetOnMovementStop([] { ... });
//
// Times are server milliseconds; every time sum saturates, and a segment of zero duration is
// finished once now + compensation reaches its start (held at From before). Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "scripting/binding/LuaRef.h"

namespace vg::engine {
class Scenode;
}

namespace vg::worldmap {

class MapTroopMovement final : public engine::Behaviour {
 public:
  struct MapMarchDetail {
    int from = 0;
    int to = 0;
    std::int64_t time = 0;
    std::int64_t leftTime = 0;
  };
  struct Segment {
    engine::Vector3 From;
    engine::Vector3 To;
    engine::Vector3 Direction;
    std::int64_t StartTimestamp = 0;
    std::int64_t Duration = 0;
  };
  using StopCallback = std::function<void()>;

  float RenderInterval = 0.03333f;
  bool useLeftTimeCurPos = true;

  // The world point of a tile id (x * 10000 + y) with a footprint of `size`.
  static engine::Vector3 TileWorldPoint(int tileId, int size);
  // round((offset + unscaled time) * 1000), half to even, saturated.
  static std::int64_t ServerTimeMs(double serverTimeOffset);

  void SetMarchInfo(const scripting::LuaTable& info, int version, int startLandSize, int reachLandSize, float attackDis);
  void UpdateSegment(int index, engine::Vector3 from, engine::Vector3 to, std::int64_t startTimeStamp,
                     std::int64_t duration);
  void SetHoldingPos(int beginTileId, int endTileId, int curTileId, int startLandSize, int endLandSize);
  // One segment from the troop's position to `pos`, starting now, distance / speed seconds long
  // (0 for a speed <= 0), ending with OnMovementStop.
  void Move2TargetPos(engine::Vector3 pos, float speed);
  void Stop();
  void Clear();
  void ClearCallbacks() { _onMovementStop = nullptr; }
  void SetLookAtTarget(engine::Scenode* target, engine::Scenode* rotate);

  engine::Vector3 CurrentPos() const;
  int Version() const { return _version; }
  bool IsMoving() const { return _isMoving; }
  int CurSegmentIndex() const { return _curSegmentIndex; }
  std::int64_t TimeCompensation() const { return _timeCompensation; }
  const std::vector<Segment>& Segments() const { return _segments; }
  const StopCallback& OnMovementStop() const { return _onMovementStop; }
  void SetOnMovementStop(StopCallback callback) { _onMovementStop = std::move(callback); }

 protected:
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void UpdatePosition();
  void StopAtEnd();
  std::int64_t HalfPing() const;
  void SetPosition(engine::Vector3 position);
  void Face(engine::Vector3 direction);

  std::vector<Segment> _segments;
  int _curSegmentIndex = 0;
  std::int64_t _reachTimeMs = 0;
  engine::Vector3 _targetPos{0, 0, 0};
  StopCallback _onMovementStop;
  engine::Ref<engine::Scenode> _lookAtTarget;
  engine::Ref<engine::Scenode> _rotateTransform;
  bool _hasData = false;
  int _version = 0;
  bool _isMoving = false;
  std::int64_t _timeCompensation = 0;
  std::vector<MapMarchDetail> _marchDetails = std::vector<MapMarchDetail>(4);
};

void RegisterMapTroopMovementType();

}  // namespace vg::worldmap
