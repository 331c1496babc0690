/*
 * Holds the map's two area events in one state object per runtime and forwards to it. The
 * accessors go through Get, while Clear and the raising functions go through TryGet and do nothing
 * when it yields no state.
 */
#include "worldmap/core/MapEvents.h"

#include "core/runtime/PerRuntime.h"

namespace vg::worldmap {

namespace {

class MapEventsState final : public core::PerRuntime<MapEventsState> {
 public:
  using PerRuntime::PerRuntime;
  // Empties the two events without replacing them, so references handed out by the accessors still
  // name the same objects.
  void Clear() {
    aoiDataChg.Clear();
    centerPieceIdChg.Clear();
  }

  MapEvents::AOIDataChgEvent aoiDataChg;
  MapEvents::CenterPieceIdChgEvent centerPieceIdChg;
};

}  // namespace

MapEvents::AOIDataChgEvent& MapEvents::AOIDataChg() { return MapEventsState::Get().aoiDataChg; }

MapEvents::CenterPieceIdChgEvent& MapEvents::CenterPieceIdChg() { return MapEventsState::Get().centerPieceIdChg; }

void MapEvents::Clear() {
  if (MapEventsState* state = MapEventsState::TryGet()) state->Clear();
}

void MapEvents::RaiseAOIDataChg(const std::vector<int>& gridIds) {
  if (MapEventsState* state = MapEventsState::TryGet()) state->aoiDataChg.InvokeGuarded("MapEvents.AOIDataChg", gridIds);
}

void MapEvents::RaiseCenterPieceIdChg(int centerGridId) {
  if (MapEventsState* state = MapEventsState::TryGet()) {
    state->centerPieceIdChg.InvokeGuarded("MapEvents.CenterPieceIdChg", centerGridId);
  }
}

void MapEvents::ClearStateWithoutRuntime() { MapEventsState::ClearDetached(); }

}  // namespace vg::worldmap
