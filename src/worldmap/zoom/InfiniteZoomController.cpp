/*
 * Works out which zoom layer the camera distance lies in and carries a change on to the camera,
 * the sea, the view size, the units and the listeners. Init loads the tables and sets the starting
 * band; each check compares the camera with that cached band and searches the table only once the
 * camera has left it. A change refills the unit queue, which this and later checks drain in
 * slices, so units can trail the layer by some frames. Layers, band and units belong to one
 * controller, while the listeners are shared through the runtime.
 */
#include "worldmap/zoom/InfiniteZoomController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/log/GLog.h"
#include "engine/loop/Runtime.h"
#include "scripting/lua/LuaManager.h"
#include "worldmap/core/AOIController.h"
#include "worldmap/core/MapSystem.h"
#include "worldmap/zoom/InfiniteZoomUnit.h"
#include "worldmap/zoom/MapSeaSwitch.h"

namespace vg::worldmap {

namespace {

// Keeps the event inside the runtime, so listeners end with it and a new runtime starts with none.
class ZoomLayerEventState final : public engine::RuntimeExtension {
 public:
  explicit ZoomLayerEventState(engine::Runtime&) {}
  MapLayerChgEvent event;
};

// The tolerance grows with the values: near 1000 it is about 0.001, so 1000 and 1000.0005 count as
// equal. The tiny floor is needed for 0 against 0, where a purely relative tolerance would be 0
// and the strict comparison would fail.
bool Approximately(float a, float b) {
  const float scale = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) < std::max(1e-6f * scale, std::numeric_limits<float>::min() * 8.0f);
}

// Fills a fresh object, so an exception on the way discards only that and not the layers in use.
// The ids are checked after the last row, when the whole set is known.
std::shared_ptr<MapZoomLayerConfigs> LoadLayers(const std::string& name) {
  auto layers = std::make_shared<MapZoomLayerConfigs>();
  const scripting::LuaTable table = scripting::LuaManager::LoadConfig(name);
  if (!table) throw scripting::LuaError("InfiniteZoomController.Init: no config \"" + name + "\"");
  mapconfig::VisitRows(table, [&](const scripting::LuaTable& row) { layers->AddConfig(row); });
  layers->CheckLayerIds();
  return layers;
}

}  // namespace

// Starts with empty tables instead of null pointers, so lookups made before Init find no row
// rather than crash. A null _curConfig marks that no layer has been loaded yet.
InfiniteZoomController::InfiniteZoomController(MapSystem* mapSystem)
    : _mapSystem(mapSystem),
      _scaleInfoConfigs(std::make_shared<MapScaleInfoConfigs>()),
      _mapLayerConfigs(std::make_shared<MapZoomLayerConfigs>()) {}

MapLayerChgEvent& InfiniteZoomController::OnLayerChgEvent() {
  // Stands in when there is no running runtime, so callers always get a valid reference. Handlers
  // added to it are not carried over to a runtime's own event.
  static MapLayerChgEvent detached;
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  if (runtime == nullptr || runtime->IsShutDown()) return detached;
  return runtime->Extension<ZoomLayerEventState>().event;
}

void InfiniteZoomController::Init(const std::string& scaleInfoConfigName, const std::string& mapLayerInfoConfigName) {
  MapSystem* map = Map();
  if (map == nullptr) throw scripting::LuaError("InfiniteZoomController.Init: no map system");
  // Both tables are read in full before anything changes, so a bad table leaves the controller
  // (and the registered tables) as they were.
  auto scaleInfo = std::make_shared<MapScaleInfoConfigs>();
  const scripting::LuaTable scaleTable = scripting::LuaManager::LoadConfig(scaleInfoConfigName);
  if (!scaleTable) throw scripting::LuaError("InfiniteZoomController.Init: no config \"" + scaleInfoConfigName + "\"");
  mapconfig::VisitRows(scaleTable, [&](const scripting::LuaTable& row) { scaleInfo->AddConfig(row); });
  std::shared_ptr<MapZoomLayerConfigs> layers = LoadLayers(mapLayerInfoConfigName);

  _aoiController = map->GetAOIController();
  _scaleInfoConfigs = std::move(scaleInfo);
  _mapLayerConfigs = std::move(layers);
  // The units look up their row through MapConfigCollection and not through this controller, so
  // the new tables must be registered there too.
  MapConfigCollection::AddConfig(_scaleInfoConfigs);
  MapConfigCollection::AddConfig(_mapLayerConfigs);

  // _curConfig points into the layer table, so it has to be set again after the swap above. The
  // lowest layer is only a starting point: if the camera is farther out, the next enabled check
  // moves to the right layer and announces it.
  _curConfig = _mapLayerConfigs->GetMinLayerConfig();
  _curLayer = _prevLayer = _curConfig->layerId;
  _curMaxDistance = static_cast<float>(_curConfig->maxDistance);
  _curMinDistance = map->GetCameraZoomMin();
  _minLayer = _mapLayerConfigs->MinLayerId();
  _maxLayer = _mapLayerConfigs->MaxLayerId();
  _maxZoom = static_cast<float>(_mapLayerConfigs->GetMaxLayerConfig()->maxDistance);
  _minLayerMaxZoom = static_cast<float>(_curConfig->maxDistance);
  map->SetZoomRange({map->GetCameraZoomMin(), _maxZoom});
  core::GLog::InfoFormat("InfiniteZoomController init, minLayer {0}, maxLayer {1}, curMinDistance {2}, curMaxDistance {3}",
                         _minLayer, _maxLayer, _curMinDistance, _curMaxDistance);
  // Called directly because ChangeLayer does nothing while the current and previous layers are
  // equal, as they are here.
  UpdateCamera();
}

// Applies the current layer's values. The last argument is one and a half times the band's upper
// end, so a maxDistance of 200 passes 300. A positive max_dragSensitivity adds a second call that
// hands over two drag values with both ends of the band; otherwise the fixed value stands.
void InfiniteZoomController::UpdateCamera() {
  MapSystem* map = Map();
  if (map == nullptr || _curConfig == nullptr) return;
  map->SetSensitivityParams(_curConfig->scrollSensitivity, _curConfig->dragSensitivity, _curConfig->pinchSensitivity,
                            _curMaxDistance * 1.5f);
  if (_curConfig->max_dragSensitivity > 0.0f) {
    map->SetDragSensitivity(_curConfig->max_dragSensitivity, _curConfig->dragSensitivity, _curMaxDistance,
                            _curMinDistance);
  }
}

// While disabled, neither the layer nor the units still queued move on.
void InfiniteZoomController::CheckLayer() {
  if (_enabled) CheckLayerNow();
}

void InfiniteZoomController::CheckLayerNow() {
  MapSystem* map = Map();
  if (map == nullptr || !map->Inited()) return;
  _prevZoom = _curZoom;
  _curZoom = map->GetCurrentCameraZoom();
  if (!Approximately(_prevZoom, _curZoom) && (_curZoom > _curMaxDistance || _curZoom < _curMinDistance)) {
    // A zoom beyond every layer keeps the layer: no change is announced again then.
    const int before = _curLayer;
    FindCurLayerByZoom(_curZoom);
    if (_curLayer != before) ChangeLayer();
  }
  ProcessUnitQueue();
}

// Walks the ids upwards and takes the first row whose maxDistance is above the zoom; missing ids
// are skipped. With limits 100, 200 and 400, a zoom of 150 gives layer 2 and the band 100 to 200.
// If no row matches, layer, row and upper limit stay as they were.
void InfiniteZoomController::FindCurLayerByZoom(float zoom) {
  for (int id = _minLayer; id <= _maxLayer; ++id) {
    MapLayerConfigItem* row = _mapLayerConfigs->Find(id);
    if (row != nullptr && static_cast<float>(row->maxDistance) > zoom) {
      _curConfig = row;
      _prevLayer = _curLayer;
      _curLayer = id;
      _curMaxDistance = static_cast<float>(row->maxDistance);
      break;
    }
  }
  const MapLayerConfigItem* below = _mapLayerConfigs->Find(_curLayer - 1);
  MapSystem* map = Map();
  _curMinDistance = below != nullptr ? static_cast<float>(below->maxDistance)
                                     : (map != nullptr ? map->GetCameraZoomMin() : 0.0f);
}

// The camera, sea and view size are set before the event is raised, so listeners see them already
// switched. The units follow after the listeners, when CheckLayerNow drains the queue.
void InfiniteZoomController::ChangeLayer() {
  if (_prevLayer == _curLayer || _curConfig == nullptr) return;
  core::GLog::DebugFormat("InfiniteZoom  curLayer {0}, minDistance {1}, maxDistance {2} scrollSensitivity {3}",
                          _curLayer, _curMinDistance, _curMaxDistance, _curConfig->scrollSensitivity);
  UpdateCamera();
  UpdateMapSurface();
  UpdateViewSize();
  // Entries left from an earlier change can go, because every registered unit is queued again and
  // takes the layer current when its turn comes.
  _frameProcessZoomUnitQueue.clear();
  for (const engine::Ref<InfiniteZoomUnit>& unit : _zoomUnits) _frameProcessZoomUnitQueue.push_back(unit);
  OnLayerChgEvent().InvokeGuarded("InfiniteZoomController.OnLayerChgEvent", _curLayer, _prevLayer);
}

// The switch is touched only when its state differs: going from layer 4 to 5 turns the sea off,
// and 5 to 6 makes no call.
void InfiniteZoomController::UpdateMapSurface() {
  const bool seaOn = _curLayer < kSeaOffLayer;
  if (MapSeaSwitch::IsEnabled() != seaOn) MapSeaSwitch::SetEnabled(seaOn);
}

void InfiniteZoomController::UpdateViewSize() {
  if (!_aoiController || _curConfig == nullptr) return;
  AOIDataManager& data = _aoiController->DataManager();
  if (data.ViewSize() != _curConfig->viewSize) data.SetViewSize(_curConfig->viewSize);
}

// Runs on each check, not just on a change: 45 queued units take three checks, with 20, 20 and 5.
void InfiniteZoomController::ProcessUnitQueue() {
  int switched = 0;
  while (!_frameProcessZoomUnitQueue.empty() && switched < kUnitsPerFrame) {
    InfiniteZoomUnit* unit = _frameProcessZoomUnitQueue.front().Get();
    _frameProcessZoomUnitQueue.pop_front();
    // Removing or clearing units leaves their queue entries behind, and a destroyed unit reads as
    // null; both are dropped here without using up the frame's allowance.
    if (unit == nullptr || _zoomUnitSet.count(unit) == 0) continue;
    unit->OnZoomLayerChg(_curLayer, _prevLayer);
    ++switched;
  }
}

// Disabling narrows the zoom range to the lowest layer. The last check also handles one slice of
// the unit queue; the rest waits until the controller is enabled again.
void InfiniteZoomController::SetEnabled(bool enabled) {
  _enabled = enabled;
  MapSystem* map = Map();
  if (map == nullptr) return;
  if (enabled) {
    map->SetZoomRange({map->GetCameraZoomMin(), _maxZoom});
  } else {
    map->SetZoomRange({map->GetCameraZoomMin(), _minLayerMaxZoom});
    CheckLayerNow();
  }
}

void InfiniteZoomController::AddLayerChgEventHandler(MapLayerChgEvent::Handler handler) {
  OnLayerChgEvent().Add(std::move(handler));
}

void InfiniteZoomController::ClearLayerChgEventHandler() { OnLayerChgEvent().Clear(); }

// Drops the listeners only; tables, layer and registered units stay.
void InfiniteZoomController::Release() { ClearLayerChgEventHandler(); }

// The unit is switched at once and not queued. Its row id and uid must be set first, since the
// switch looks up the one and passes the other to the callback. An id of 0 or less keeps the
// unit's own ScaleInfoId, and adding a unit again updates it without a second entry.
void InfiniteZoomController::AddZoomUnit(InfiniteZoomUnit* zoomUnit, int NMapScaleInfoId, std::int64_t uid) {
  if (zoomUnit == nullptr) return;
  if (NMapScaleInfoId > 0) zoomUnit->ScaleInfoId = NMapScaleInfoId;
  zoomUnit->SetUid(uid);
  zoomUnit->OnZoomLayerChg(_curLayer, _prevLayer);
  if (_zoomUnitSet.insert(zoomUnit).second) _zoomUnits.emplace_back(zoomUnit);
}

// The default look is restored even for a unit that was not registered.
void InfiniteZoomController::RemoveZoomUnit(InfiniteZoomUnit* zoomUnit) {
  if (zoomUnit == nullptr) return;
  zoomUnit->Reset();
  if (_zoomUnitSet.erase(zoomUnit) == 0) return;
  std::erase_if(_zoomUnits, [&](const engine::Ref<InfiniteZoomUnit>& unit) { return unit.Get() == zoomUnit; });
}

// Unlike RemoveZoomUnit, this leaves the units looking as they are.
void InfiniteZoomController::ClearZoomUnits() {
  _zoomUnitSet.clear();
  _zoomUnits.clear();
}

float InfiniteZoomController::GetZoomProgressInCurLayer() const {
  MapSystem* map = Map();
  if (map == nullptr) {
    core::GLog::Error("GetZoomProgressInCurLayer mapSystem还没初始化");
    return 0.0f;
  }
  const float band = _curMaxDistance - _curMinDistance;
  // Written as a negation so that a NaN band is rejected along with zero and negative ones, before
  // the division. For a band of 100 to 200, a zoom of 150 gives 0.5.
  if (!(band > 0.0f)) {
    core::GLog::Error("GetZoomProgressInCurLayer 不合法的层级距离");
    return 0.0f;
  }
  return std::clamp((map->GetCurrentCameraZoom() - _curMinDistance) / band, 0.0f, 1.0f);
}

// Keeps the limits from falling as the layer id rises. Equality is allowed: between neighbours at
// 100 and 400, anything from 100 to 400 is accepted.
void InfiniteZoomController::SetLayerHeight(int layer, int distance) {
  MapLayerConfigItem* row = _mapLayerConfigs->Find(layer);
  if (layer < _minLayer || layer > _maxLayer || row == nullptr) {
    core::GLog::Error("层级设置不合法");
    return;
  }
  if (layer > _minLayer) {
    const MapLayerConfigItem* below = _mapLayerConfigs->Find(layer - 1);
    if (below != nullptr && distance < below->maxDistance) {
      core::GLog::ErrorFormat("设置的高度不可比上个层级的高度({0})更低", below->maxDistance);
      return;
    }
  }
  if (layer < _maxLayer) {
    const MapLayerConfigItem* above = _mapLayerConfigs->Find(layer + 1);
    if (above != nullptr && distance > above->maxDistance) {
      core::GLog::ErrorFormat("设置的高度不可比下个层级的高度({0})更高", above->maxDistance);
      return;
    }
  }
  row->maxDistance = distance;
  UpdateCamera();
  core::GLog::DebugFormat("InfiniteZoom SetLayerHeight layer {0}, distance {1}", layer, distance);
}

// The member pointer lets both sensitivity setters share one lookup. UpdateCamera reapplies the
// current layer, so a value set for another layer is felt only once that layer is entered.
void InfiniteZoomController::SetRowValue(int layer, float MapLayerConfigItem::*field, int value, const char* what) {
  MapLayerConfigItem* row = _mapLayerConfigs->Find(layer);
  if (row == nullptr) {
    core::GLog::Error("层级设置不合法");
    return;
  }
  row->*field = static_cast<float>(value);  // taken as it is, unlike the table's rows
  UpdateCamera();
  core::GLog::DebugFormat("InfiniteZoom {0} layer {1}, {2}", what, layer, value);
}

void InfiniteZoomController::SetScrollSensitivity(int layer, int scrollSensitivity) {
  SetRowValue(layer, &MapLayerConfigItem::scrollSensitivity, scrollSensitivity, "SetScrollSensitivity");
}

void InfiniteZoomController::SetPinchSensitivity(int layer, int pinchSensitivity) {
  SetRowValue(layer, &MapLayerConfigItem::pinchSensitivity, pinchSensitivity, "SetPinchSensitivity");
}

}  // namespace vg::worldmap
