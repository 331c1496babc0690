#pragma once
// The map's two events about its areas of interest, which the scripts listen to: the current
// list of area ids after every change, and the new centre area after a centre change (in that
// order). The list handed over is the area manager's own list object, refilled on every change:
// a handler that keeps it must copy it. Nothing in the client subscribes; the map system's
// Release clears both. They belong to the running runtime.
//
//   MapEvents::AOIDataChg().Add(handler);        // handler(const std::vector<int>& ids)
//   MapEvents::CenterPieceIdChg().Set(handler);  // replaces every handler
//
// Main thread only; each handler is called guarded.

#include <vector>

#include "engine/base/Delegate.h"

namespace vg::worldmap {

class MapEvents {
 public:
  using AOIDataChgEvent = engine::Event<const std::vector<int>&>;
  using CenterPieceIdChgEvent = engine::Event<int>;

  static AOIDataChgEvent& AOIDataChg();
  static CenterPieceIdChgEvent& CenterPieceIdChg();
  // Drops every handler of both events.
  static void Clear();

  // Raise the events, each handler guarded (a failing handler is logged, the others still run).
  static void RaiseAOIDataChg(const std::vector<int>& gridIds);
  static void RaiseCenterPieceIdChg(int centerGridId);

  // Empties the state kept without a runtime (the process reset).
  static void ClearStateWithoutRuntime();
};

}  // namespace vg::worldmap
