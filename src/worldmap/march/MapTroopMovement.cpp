/*
 * Moves a troop's node along its march by the server's clock. SetMarchInfo turns a script table
 * into timed segments on one straight line from start to target, and Move2TargetPos builds a
 * single segment from the present position. Update then places the node within the current segment
 * each frame, steps to the next when its time is up, and stops at the reach time or after the last
 * one. Times are in milliseconds, and their sums and differences saturate instead of overflowing.
 */
#include "worldmap/march/MapTroopMovement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <lua.hpp>

#include "core/log/GLog.h"
#include "engine/loop/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"
#include "net/NetHandler.h"
#include "scripting/binding/LuaError.h"
#include "scripting/helpers/MathUtility.h"
#include "worldmap/core/MapSystem.h"
#include "worldmap/zoom/MapConfigs.h"

namespace vg::worldmap {

namespace {

using engine::Vector3;
constexpr std::int64_t kMaxMs = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinMs = std::numeric_limits<std::int64_t>::min();

std::int64_t Add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  // A sum can overflow only when both terms have the same sign, so the sign of b tells which end
  // was passed: the maximum plus 5 stays the maximum.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kMaxMs : kMinMs;
  return sum;
}
std::int64_t Sub(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  // Here the direction is reversed, since subtracting a negative number goes up.
  if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? kMaxMs : kMinMs;
  return difference;
}

Vector3 UnitOrZero(Vector3 from, Vector3 to) {
  const Vector3 delta = to - from;
  const float length = delta.magnitude();
  // Points that nearly coincide give the zero vector instead of a division by almost nothing; Face
  // takes it as no direction.
  return length <= 1e-5f ? Vector3{0, 0, 0} : delta / length;
}

Vector3 Project(Vector3 start, Vector3 end, Vector3 point) {
  return scripting::MathUtility::GetProjectionPointOnSegment(start, end, point);
}

// Fetches a nested table by raw access, without metamethods. Both ways out after the push pop the
// table and the value, so the Lua stack ends as it began even when this throws.
scripting::LuaTable SubTable(const scripting::LuaTable& table, std::string_view key) {
  lua_State* L = table.Ref().State();
  if (L == nullptr) throw scripting::LuaError("MapTroopMovement.SetMarchInfo: info is not a table");
  table.Push(L);
  lua_pushlstring(L, key.data(), key.size());
  lua_rawget(L, -2);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 2);
    throw scripting::LuaError("MapTroopMovement.SetMarchInfo: missing key \"" + std::string(key) + "\"");
  }
  // The reference is taken while the value is still on the stack; popping first would leave index
  // -1 pointing at something else.
  scripting::LuaTable sub(scripting::LuaRef(L, -1));
  lua_pop(L, 2);
  return sub;
}

std::int64_t Read(const scripting::LuaTable& table, std::string_view key) {
  if (!mapconfig::HasKey(table, key)) {
    throw scripting::LuaError("MapTroopMovement.SetMarchInfo: missing key \"" + std::string(key) + "\"");
  }
  return mapconfig::ReadInteger(table, key);
}

int ReadTile(const scripting::LuaTable& table, std::string_view key) {
  // Clamping before the cast keeps a huge script number from wrapping into some other tile id.
  return static_cast<int>(std::clamp<std::int64_t>(Read(table, key), std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

// A tile id packs x * 10000 + z. Id 1234567 with a size of 1 splits into 123 and 4567 and gives
// (123.5, 0, 4567.5).
Vector3 MapTroopMovement::TileWorldPoint(int tileId, int size) {
  const float half = static_cast<float>(size) / 2.0f;
  return {static_cast<float>(tileId / 10000) + half, 0.0f, static_cast<float>(tileId % 10000) + half};
}

std::int64_t MapTroopMovement::ServerTimeMs(double serverTimeOffset) {
  // The offset is in seconds and is added to the unscaled time, so slowing or pausing the game's
  // time scale does not slow a march.
  const double ms = std::nearbyint((serverTimeOffset + engine::Time::unscaledTimeAsDouble()) * 1000.0);
  // Only NaN differs from itself. It and values near the 64-bit limits are caught here, because
  // casting them to an integer would be undefined.
  if (!(ms == ms)) return 0;
  if (ms >= 9.2e18) return kMaxMs;
  if (ms <= -9.2e18) return kMinMs;
  return static_cast<std::int64_t>(ms);
}

// Half the round trip stands for the one-way delay; without a network handler it is 0.
std::int64_t MapTroopMovement::HalfPing() const {
  return net::NetHandler::initialized() ? net::NetHandler::Instance().GetGamePing() / 2 : 0;
}

Vector3 MapTroopMovement::CurrentPos() const { return node()->position(); }
void MapTroopMovement::SetPosition(Vector3 position) { node()->SetPosition(position); }
void MapTroopMovement::Face(Vector3 direction) {
  // A zero direction has no rotation, so the troop keeps the way it faces.
  if (direction.sqrMagnitude() > 0.0f) node()->SetRotation(engine::Quaternion::LookRotation(direction));
}

// Builds the segments from the script's table and starts the movement. The legs are laid end to
// end in time from beginTime, projected onto the line from start to target, and the one containing
// the present server time becomes current.
void MapTroopMovement::SetMarchInfo(const scripting::LuaTable& info, int version, int startLandSize, int reachLandSize,
                                    float attackDis) {
  // Everything is read before anything changes, so a bad table leaves the troop as it was.
  MapSystem* map = MapSystem::Instance();
  if (map == nullptr) throw scripting::LuaError("MapTroopMovement.SetMarchInfo: no map system");
  const scripting::LuaTable detailTable = SubTable(info, "details");
  std::vector<MapMarchDetail> details;
  mapconfig::VisitRows(detailTable, [&](const scripting::LuaTable& row) {
    details.push_back({ReadTile(row, "from"), ReadTile(row, "to"), Read(row, "time"), Read(row, "leftTime")});
  });
  const std::int64_t beginTime = Read(info, "beginTime");
  const std::int64_t reachTime = Read(info, "reachTime");
  const int targetTile = ReadTile(info, "targetPos");
  const bool byLeftTime = useLeftTimeCurPos;
  // With useLeftTimeCurPos the table need not have a curPos; the troop's place then comes from the
  // time left on its leg.
  const int curTile = byLeftTime ? 0 : ReadTile(info, "curPos");

  core::GLog::DebugFormat("MapTroopMovement SetMarchInfo version {0}, legs {1}", version, details.size());
  _segments.clear();
  // With no legs the segment list stays empty, which makes UpdatePosition return at once, so the
  // troop stays where it stands.
  if (details.empty()) {
    core::GLog::ErrorFormat("MapTroopMovement setMarchInfo details len invalid : {0}", details.size());
    return;
  }
  _marchDetails = details;
  std::int64_t begin = beginTime;
  _reachTimeMs = reachTime;
  const std::int64_t now = ServerTimeMs(map->ServerTimeOffset());
  _curSegmentIndex = 0;
  Vector3 target = TileWorldPoint(targetTile, reachLandSize);
  const Vector3 cur = TileWorldPoint(curTile, startLandSize);
  Vector3 start{0, 0, 0};
  for (std::size_t i = 0; i < details.size(); ++i) {
    const MapMarchDetail& leg = details[i];
    const bool first = i == 0;
    const bool last = i + 1 == details.size();
    // Only the first tile has the footprint of the start; the tiles between legs count as single
    // ones.
    const Vector3 from = TileWorldPoint(leg.from, first ? startLandSize : 1);
    if (first) {
      start = from;
      if (attackDis > 0.0f && (target - start).magnitude() > 1e-5f) {
        // The target is pulled back so that an attacker halts short of it: from (0, 0, 0) to (10,
        // 0, 0) with an attackDis of 2, it becomes (8, 0, 0). This is done on the first leg only,
        // before any projection uses the target.
        target = target - UnitOrZero(start, target) * attackDis;
      }
    }
    Vector3 pf = Project(start, target, from);
    // Only a troop without data is put at curPos; one already on the map keeps its place, so a new
    // version of the march does not make it jump.
    if (!byLeftTime && first && !_hasData) {
      SetPosition(Project(start, target, cur));
      _hasData = true;
    }
    Vector3 end = TileWorldPoint(leg.to, reachLandSize);
    const Vector3 direction = UnitOrZero(pf, end);
    // The last leg's end gets the same pull-back, along its own direction.
    if (last && attackDis > 0.0f) end = end - direction * attackDis;
    const Vector3 pe = Project(start, target, end);
    const std::int64_t legEnd = Add(begin, leg.time);
    // The current leg must strictly contain the present time and have time left. If none does, the
    // index stays 0.
    if (leg.leftTime > 0 && begin < now && now < legEnd) {
      _curSegmentIndex = static_cast<int>(i);
      if (byLeftTime) {
        core::GLog::DebugFormat("MapTroopMovement current leg {0}, left {1} of {2}", i, leg.leftTime, leg.time);
        if (!_hasData) {
          // The share already covered is one minus the share left: 250 of 1000 left gives 0.75 of
          // the way. A leg with no length in time counts as done.
          const float done = leg.time > 0 ? 1.0f - std::clamp(static_cast<float>(static_cast<double>(leg.leftTime) /
                                                                                  static_cast<double>(leg.time)),
                                                                0.0f, 1.0f)
                                          : 1.0f;
          SetPosition(pf + (pe - pf) * done);
          _hasData = true;
        }
      }
      // The current leg starts from where the troop now stands, not from its tile, so the movement
      // goes on without a jump.
      pf = CurrentPos();
    }
    // A segment covers only the time left on its leg. A leg ending at 1500 with 200 left starts at
    // 1300 and lasts 200; one with all its time left starts at its own beginning.
    _segments.push_back({pf, pe, direction, Sub(legEnd, leg.leftTime), leg.leftTime});
    begin = legEnd;
  }
  const Segment& current = _segments[static_cast<std::size_t>(_curSegmentIndex)];
  // The compensation is added to the clock in UpdatePosition. If the segment starts later than
  // now, the wait is added so that it begins at once: now 1000 and start 1040 give 40, hence an
  // elapsed time of 0. Otherwise half the ping makes up for the delay.
  _timeCompensation = now < current.StartTimestamp ? Sub(current.StartTimestamp, now) : HalfPing();
  if (!byLeftTime) SetPosition(current.From);
  _hasData = true;
  _version = version;
  _targetPos = target;
  if (byLeftTime) {
    // In this mode the troop faces along the whole march, otherwise along its current leg.
    if ((target - start).sqrMagnitude() > 1e-8f) Face(UnitOrZero(start, target));
  } else {
    Face(current.Direction);
  }
  _isMoving = true;
}

void MapTroopMovement::Update() {
  if (!_isMoving) return;
  UpdatePosition();
  // The turn towards the target comes after the move, and also happens in the frame in which the
  // movement ends.
  if (engine::Scenode* target = _lookAtTarget.Get()) {
    if (engine::Scenode* rotate = _rotateTransform.Get()) rotate->LookAt(*target);
  }
}

void MapTroopMovement::UpdatePosition() {
  MapSystem* map = MapSystem::Instance();
  if (_segments.empty() || _curSegmentIndex >= static_cast<int>(_segments.size()) || map == nullptr) return;
  const std::int64_t now = ServerTimeMs(map->ServerTimeOffset());
  // The reach time overrules the segments: once it has come, the troop goes to the last end
  // whatever leg it was on.
  if (now >= _reachTimeMs) {
    StopAtEnd();
    return;
  }
  const Segment& s = _segments[static_cast<std::size_t>(_curSegmentIndex)];
  const std::int64_t elapsed = Sub(Add(now, _timeCompensation), s.StartTimestamp);
  bool finished = false;
  // A segment without duration would divide by zero below. It is over as soon as its start has
  // come, and until then the troop waits at its beginning.
  if (s.Duration <= 0) {
    finished = elapsed >= 0;
    if (!finished) SetPosition(s.From);
  } else {
    const float t = static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(s.Duration));
    // At exactly 1 the troop is still placed on the segment's end, and moves on in a later frame.
    // A negative t, before the start, is clamped to 0 and holds it at the beginning.
    finished = t > 1.0f;
    if (!finished) SetPosition(s.From + (s.To - s.From) * std::clamp(t, 0.0f, 1.0f));
  }
  if (!finished) return;
  // One call passes at most one segment, so after a long frame several finished ones take a frame
  // each.
  ++_curSegmentIndex;
  if (_curSegmentIndex >= static_cast<int>(_segments.size())) {
    StopAtEnd();
    return;
  }
  const Segment& next = _segments[static_cast<std::size_t>(_curSegmentIndex)];
  SetPosition(next.From);
  const std::int64_t wait = Sub(next.StartTimestamp, now);
  // Worked out anew for each segment, by the same rule as in SetMarchInfo.
  _timeCompensation = wait > 0 ? wait : HalfPing();
  core::GLog::DebugFormat("MapTroopMovement segment {0}, compensation {1}, start {2}", _curSegmentIndex,
                          _timeCompensation, next.StartTimestamp);
}

void MapTroopMovement::StopAtEnd() {
  if (!_segments.empty()) SetPosition(_segments.back().To);
  // Cleared before the callback, so a handler that starts a new movement is not stopped again on
  // return.
  _isMoving = false;
  if (_onMovementStop) {
    // The call goes through a copy, so the handler may replace or clear the member while it runs.
    const StopCallback callback = _onMovementStop;
    try {
      callback();
    } catch (const std::exception& error) {
      core::GLog::Error(std::string("MapTroopMovement.OnMovementStop: ") + error.what());
    }
  }
}

// Replaces one existing segment and works out its direction again. The current index, the
// compensation and the reach time stay as they are.
void MapTroopMovement::UpdateSegment(int index, Vector3 from, Vector3 to, std::int64_t startTimeStamp,
                                     std::int64_t duration) {
  if (index < 0 || index >= static_cast<int>(_segments.size())) {
    throw scripting::LuaError("MapTroopMovement.UpdateSegment: no segment " + std::to_string(index) + " (" +
                              std::to_string(_segments.size()) + " segments)");
  }
  _segments[static_cast<std::size_t>(index)] = {from, to, UnitOrZero(from, to), startTimeStamp, duration};
}

// Puts a standing troop on the line from begin to end, at the point nearest its current tile,
// facing the end. It neither starts nor stops a movement.
void MapTroopMovement::SetHoldingPos(int beginTileId, int endTileId, int curTileId, int startLandSize,
                                     int endLandSize) {
  const Vector3 begin = TileWorldPoint(beginTileId, startLandSize);
  const Vector3 end = TileWorldPoint(endTileId, endLandSize);
  const Vector3 position = Project(begin, end, TileWorldPoint(curTileId, 1));
  SetPosition(position);
  Face(UnitOrZero(position, end));
}

void MapTroopMovement::Move2TargetPos(Vector3 pos, float speed) {
  MapSystem* map = MapSystem::Instance();
  const std::int64_t now = map != nullptr ? ServerTimeMs(map->ServerTimeOffset()) : 0;
  const Vector3 from = CurrentPos();
  const float distance = (pos - from).magnitude();
  // Speed is in world units per second: a distance of 10 at speed 4 takes 2.5 seconds, or 2500 ms.
  // A speed of 0 or less gives no duration, so the troop arrives on the next update that has a
  // map.
  const double seconds = speed > 0.0f ? static_cast<double>(distance) / static_cast<double>(speed) : 0.0;
  const std::int64_t duration =
      seconds * 1000.0 >= 9.2e18 ? kMaxMs : static_cast<std::int64_t>(std::llround(seconds * 1000.0));
  _segments.clear();
  _segments.push_back({from, pos, UnitOrZero(from, pos), now, duration});
  _curSegmentIndex = 0;
  // The segment starts at the present time, so there is no delay to make up for.
  _timeCompensation = 0;
  // One past the end: the last frame reaches the target through the segment's end, not the
  // reach time.
  _reachTimeMs = Add(Add(now, duration), 1);
  _targetPos = pos;
  Face(UnitOrZero(from, pos));
  _isMoving = true;
}

// Halts the troop where it is. The segments stay, and the stop callback does not run.
void MapTroopMovement::Stop() { _isMoving = false; }

void MapTroopMovement::Clear() {
  _segments.clear();
  // With this reset, the next SetMarchInfo places the troop afresh instead of going on from its
  // old position.
  _hasData = false;
  _isMoving = false;
  _version = 0;
}

void MapTroopMovement::SetLookAtTarget(engine::Scenode* target, engine::Scenode* rotate) {
  _lookAtTarget = engine::Ref<engine::Scenode>(target);
  _rotateTransform = engine::Ref<engine::Scenode>(rotate);
}

// A disabled troop forgets its march, so enabling it again does not resume the movement; it needs
// a new SetMarchInfo or Move2TargetPos.
void MapTroopMovement::OnDisable() { Clear(); }
void MapTroopMovement::OnDestroy() { Clear(); }

void RegisterMapTroopMovementType() {
  engine::TypeRegistry::Instance()
      .Register<MapTroopMovement, engine::Behaviour>("MapTroopMovement")
      .Field("RenderInterval", &MapTroopMovement::RenderInterval)
      .Field("useLeftTimeCurPos", &MapTroopMovement::useLeftTimeCurPos);
}

}  // namespace vg::worldmap
