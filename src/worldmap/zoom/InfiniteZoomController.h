#pragma once
// The zoom layers of the world map. The camera distance falls into one of the layers of the
// layer table (layer k covers distances from layer k - 1's maxDistance, inclusive, up to its own,
// exclusive); on a change the controller re-tunes the camera, switches the sea (off from layer 5
// on), resizes the areas of interest, switches the registered units, at most 20 a frame, and
// raises OnLayerChgEvent(current, previous).
//
//   // made by MapSystem::Init; the scripts then call
//   controller.Init("map_scale_info", "map_zoom_layer");   // LuaError on a bad table
//   controller.AddZoomUnit(unit, scaleInfoId, uid);
//   // MapSystem checks the layer after all updates of each frame (CheckLayer)
//
// A failed Init leaves the controller as it was (no layers: the band stays unbounded and no
// change happens). Main thread only; listeners run synchronously and guarded.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/object/Object.h"
#include "worldmap/zoom/MapConfigs.h"

namespace vg::worldmap {

class AOIController;
class InfiniteZoomUnit;
class MapSystem;

struct MapLayerChgEvent final : engine::Event<int, int> {};

class InfiniteZoomController {
 public:
  static constexpr int kUnitsPerFrame = 20;
  static constexpr int kSeaOffLayer = 5;

  explicit InfiniteZoomController(MapSystem* mapSystem);

  // Per runtime (a static event of the map).
  static MapLayerChgEvent& OnLayerChgEvent();

  void Init(const std::string& scaleInfoConfigName, const std::string& mapLayerInfoConfigName);
  // The per-frame check (only when enabled and the map system is initialised).
  void CheckLayer();

  int CurLayer() const { return _curLayer; }
  int PrevLayer() const { return _prevLayer; }
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  int HighLayer() const { return _highLayer; }
  void SetHighLayer(int layer) { _highLayer = layer; }
  float CurMaxDistance() const { return _curMaxDistance; }
  float CurMinDistance() const { return _curMinDistance; }

  void AddLayerChgEventHandler(MapLayerChgEvent::Handler handler);
  void ClearLayerChgEventHandler();
  void Release();

  void AddZoomUnit(InfiniteZoomUnit* zoomUnit, int NMapScaleInfoId, std::int64_t uid);
  void RemoveZoomUnit(InfiniteZoomUnit* zoomUnit);
  void ClearZoomUnits();
  std::size_t ZoomUnitCount() const { return _zoomUnits.size(); }

  float GetZoomProgressInCurLayer() const;

  void SetLayerHeight(int layer, int distance);
  void SetScrollSensitivity(int layer, int scrollSensitivity);
  void SetPinchSensitivity(int layer, int pinchSensitivity);

 private:
  MapSystem* Map() const { return _mapSystem.Get(); }
  // The check itself; disabling runs it once more although the frames then skip it.
  void CheckLayerNow();
  void FindCurLayerByZoom(float zoom);
  void ChangeLayer();
  void UpdateCamera();
  void UpdateMapSurface();
  void UpdateViewSize();
  void ProcessUnitQueue();
  void SetRowValue(int layer, float MapLayerConfigItem::*field, int value, const char* what);

  engine::Ref<MapSystem> _mapSystem;
  std::shared_ptr<MapScaleInfoConfigs> _scaleInfoConfigs;
  std::shared_ptr<MapZoomLayerConfigs> _mapLayerConfigs;
  std::shared_ptr<AOIController> _aoiController;
  MapLayerConfigItem* _curConfig = nullptr;

  int _curLayer = 1;
  int _prevLayer = 1;
  int _minLayer = 1;
  int _maxLayer = 1;
  float _curMaxDistance = 2147483648.0f;
  float _curMinDistance = -2147483648.0f;
  float _maxZoom = 0.0f;
  float _minLayerMaxZoom = 0.0f;
  bool _enabled = true;
  int _highLayer = 4;
  float _curZoom = 0.0f;
  float _prevZoom = 0.0f;

  // Registration order is kept so that a layer change queues the units in a stable order.
  std::vector<engine::Ref<InfiniteZoomUnit>> _zoomUnits;
  std::unordered_set<const InfiniteZoomUnit*> _zoomUnitSet;
  std::deque<engine::Ref<InfiniteZoomUnit>> _frameProcessZoomUnitQueue;
};

}  // namespace vg::worldmap
