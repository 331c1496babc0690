#pragma once
// A map object with two looks: its default look and a zoomed-out look that shows in the zoom
// layers its scale-info row supports. Looks are shown and hidden by render layer ("Map" or
// "Hidden", object and children), never by deactivating them.
//
//   unit->SetLooks(defaultNode, zoomNode);      // scene wiring (the template's two children)
//   controller.AddZoomUnit(unit, 3, uid);      // switched at once, then on every layer change
//
// Layers below 2 always show the default look. A unit whose row is missing hides both looks and
// logs a warning on each change. Main thread only.

#include <cstdint>
#include <functional>

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class Scenode;
class SpriteRenderer;
}  // namespace vg::engine

namespace vg::worldmap {

class InfiniteZoomUnit final : public engine::Behaviour {
 public:
  // The zoomed-out object, the layer id and the unit's uid (set by the scripts; per runtime).
  using LayerChgCallback = std::function<void(engine::Scenode*, int, std::int64_t)>;
  static void SetOnUnitZoomLayerChgCallback(LayerChgCallback callback);
  static const LayerChgCallback& OnUnitZoomLayerChgCallback();

  int ScaleInfoId = 0;
  std::int64_t Uid() const { return _uid; }
  void SetUid(std::int64_t uid) { _uid = uid; }

  void SetLooks(engine::Scenode* defaultGo, engine::Scenode* zoomObj);
  void SetIcon(engine::SpriteRenderer* icon);
  engine::Scenode* DefaultGo() const;
  engine::Scenode* ZoomObj() const;
  bool ZoomObjVisible() const { return _zoomObjVisible; }
  bool ZoomObjPrevVisible() const { return _zoomObjPrevVisible; }

  void OnZoomLayerChg(int curLayer, int prevLayer);
  void Reset();
  void SetZoomObjectVisible(bool visible);
  void SetVisible(engine::Scenode* node, bool visible);

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::Scenode> _defaultGo;
  engine::Ref<engine::Scenode> _zoomObj;
  engine::Ref<engine::SpriteRenderer> _icon;
  std::int64_t _uid = 0;
  bool _zoomObjVisible = false;
  bool _zoomObjPrevVisible = false;
  int _visibleLayer = 0;
  int _hiddenLayer = 0;
};

void RegisterInfiniteZoomUnitType();

}  // namespace vg::worldmap
