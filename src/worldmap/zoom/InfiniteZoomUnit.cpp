/*
 * Swaps a map object between its default node and its zoom node by moving them between a shown and
 * a hidden engine layer. Awake resolves those two layers, which SetVisible then relies on. On a
 * switch the unit finds its table row by ScaleInfoId, sets both nodes, tells the script callback
 * and may fade the icon in. The callback is one slot per runtime, shared by the units.
 */
#include "worldmap/zoom/InfiniteZoomUnit.h"

#include "core/log/GLog.h"
#include "engine/loop/Runtime.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/Tweens.h"
#include "worldmap/core/MapSystem.h"
#include "worldmap/zoom/MapConfigs.h"

namespace vg::worldmap {

namespace {

constexpr float kIconFadeSeconds = 0.3f;

class ZoomUnitState final : public engine::RuntimeExtension {
 public:
  explicit ZoomUnitState(engine::Runtime&) {}
  InfiniteZoomUnit::LayerChgCallback callback;
};

// Gives null without a running runtime; the setter then drops the callback and the getter returns
// its static empty one, so its reference stays valid.
InfiniteZoomUnit::LayerChgCallback* CurrentCallback() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  if (runtime == nullptr || runtime->IsShutDown()) return nullptr;
  return &runtime->Extension<ZoomUnitState>().callback;
}

}  // namespace

void InfiniteZoomUnit::SetOnUnitZoomLayerChgCallback(LayerChgCallback callback) {
  if (LayerChgCallback* current = CurrentCallback()) *current = std::move(callback);
}

const InfiniteZoomUnit::LayerChgCallback& InfiniteZoomUnit::OnUnitZoomLayerChgCallback() {
  static const LayerChgCallback kNone;
  const LayerChgCallback* current = CurrentCallback();
  return current != nullptr ? *current : kNone;
}

void InfiniteZoomUnit::Awake() {
  _visibleLayer = engine::LayerMask::NameToLayer("Map");
  _hiddenLayer = engine::LayerMask::NameToLayer("Hidden");
}

void InfiniteZoomUnit::SetLooks(engine::Scenode* defaultGo, engine::Scenode* zoomObj) {
  _defaultGo = engine::Ref<engine::Scenode>(defaultGo);
  _zoomObj = engine::Ref<engine::Scenode>(zoomObj);
}

engine::Scenode* InfiniteZoomUnit::DefaultGo() const { return _defaultGo.Get(); }
engine::Scenode* InfiniteZoomUnit::ZoomObj() const { return _zoomObj.Get(); }

void InfiniteZoomUnit::SetIcon(engine::SpriteRenderer* icon) { _icon = engine::Ref<engine::SpriteRenderer>(icon); }

// Below layer 2 the default node shows. From 2 on it is hidden, and the zoom node shows only if
// the row supports the layer; with no row both are hidden.
void InfiniteZoomUnit::OnZoomLayerChg(int curLayer, int /*prevLayer*/) {
  bool visible = false;
  if (curLayer < 2) {
    Reset();
  } else if (const MapScaleInfoConfigs* table = MapConfigCollection::TryGetConfig<MapScaleInfoConfigs>();
             const MapScaleInfoItem* row = table != nullptr ? table->Find(ScaleInfoId) : nullptr) {
    SetVisible(_defaultGo.Get(), false);
    visible = curLayer >= 0 && curLayer < MapScaleInfoItem::kLayerSlots && row->IsLayerSupport(curLayer);
    SetVisible(_zoomObj.Get(), visible);
  } else {
    core::GLog::WarningFormat("没有对应的无极缩放配置， ScaleInfoId:{0}", ScaleInfoId);
    SetVisible(_defaultGo.Get(), false);
    SetVisible(_zoomObj.Get(), false);
  }
  SetZoomObjectVisible(visible);
  if (const LayerChgCallback& callback = OnUnitZoomLayerChgCallback()) {
    // The callback is reached in all three cases. Catching here lets the fade below and the
    // controller's queue go on after a script error.
    try {
      callback(_zoomObj.Get(), curLayer, _uid);
    } catch (const std::exception& error) {
      core::GLog::Error(std::string("InfiniteZoomUnit.OnUnitZoomLayerChgCallback: ") + error.what());
    }
  }
  MapSystem* map = MapSystem::Instance();
  // Fades only on a step from hidden to shown, so moving between two layers that both show the
  // icon does not make it blink.
  if (map != nullptr && map->IsZoomIconTweenSwitch && _zoomObjVisible && !_zoomObjPrevVisible) {
    if (engine::SpriteRenderer* icon = _icon.Get()) {
      engine::Color color = icon->color();
      color.a = 0.0f;
      icon->SetColor(color);
      engine::Tweens::Fade(icon, 1.0f, kIconFadeSeconds);
    }
  }
}

// Also used when a unit is removed, so it is not left hidden or as an icon.
void InfiniteZoomUnit::Reset() {
  SetVisible(_zoomObj.Get(), false);
  SetVisible(_defaultGo.Get(), true);
}

// Must run once per switch, because the fade compares exactly the last two states.
void InfiniteZoomUnit::SetZoomObjectVisible(bool visible) {
  _zoomObjPrevVisible = _zoomObjVisible;
  _zoomObjVisible = visible;
}

// Only the top node's layer is compared, which saves the walk through its children when nothing
// changes.
void InfiniteZoomUnit::SetVisible(engine::Scenode* node, bool visible) {
  if (node == nullptr) return;
  const int layer = visible ? _visibleLayer : _hiddenLayer;
  if (node->layer() != layer) node->SetLayerRecursively(layer);
}

void RegisterInfiniteZoomUnitType() {
  engine::TypeRegistry::Instance()
      .Register<InfiniteZoomUnit, engine::Behaviour>("InfiniteZoomUnit")
      .Field("ScaleInfoId", &InfiniteZoomUnit::ScaleInfoId);
}

}  // namespace vg::worldmap
