#pragma once
// The UI's per-runtime state: the enabled canvases, raycasters and event systems, the queues
// of the canvas update, and the UI's frame phase.
//
// Frame: the "Canvases" phase runs after LateUpdate and before GUI. It first re-places root
// canvases whose screen or scale changed, then runs the canvas update (layout stages over the
// queued layout roots, parents first; then the render stages over the queued graphics), and
// last raises willRenderCanvases. Idle (nothing queued, no screen change) it allocates nothing.
// ForceUpdateCanvases runs the same work at once.
//
// Elements register themselves while enabled and unregister when disabled, so the lists hold
// live objects only; the queues hold references and drop elements that died in between.

#include <functional>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/loop/Runtime.h"
#include "engine/ui/CanvasElement.h"

namespace vg::engine {

class BaseRaycaster;
class Canvas;
class EventSystem;
class Material;
class PointerEventData;
class RectTransform;
class Selectable;
class Text;
struct RaycastResult;

class UIRuntime final : public RuntimeExtension {
 public:
  explicit UIRuntime(Runtime& runtime);
  ~UIRuntime() override;

  // The current runtime's UI state (created on first use).
  static UIRuntime& Current();
  // Null when there is no runtime or it has no UI yet.
  static UIRuntime* Find();
  // The current runtime's UI state, created on first use, but null once the runtime has shut
  // down (elements disabled by the final destruction must not bring it back).
  static UIRuntime* Active();

  // The canvas update queues. Registering twice is ignored; registering during the stage that
  // would run it is refused (false).
  bool RegisterForLayoutRebuild(RectTransform* layoutRoot);
  bool RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
  void UnregisterCanvasElementForLayoutRebuild(ICanvasElement* element);
  bool RegisterForGraphicRebuild(ICanvasElement* element);
  void UnregisterForGraphicRebuild(ICanvasElement* element);
  bool IsRebuildingLayout() const { return m_RebuildingLayout; }
  bool IsRebuildingGraphics() const { return m_RebuildingGraphics; }
  std::size_t queuedLayoutRoots() const { return m_LayoutQueue.size(); }
  std::size_t queuedGraphics() const { return m_GraphicQueue.size(); }
  std::size_t queuedLayoutElements() const { return m_LayoutElementQueue.size(); }

  // The material a graphic without one is drawn with, made on first use (the runtime's).
  Ref<Material> defaultCanvasMaterial();

  // Runs the canvas update now (also what the frame phase runs).
  void ForceUpdateCanvases();
  Event<> willRenderCanvases;

  // Registries.
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  const std::vector<Canvas*>& canvases() const { return m_Canvases; }
  void AddRaycaster(BaseRaycaster* raycaster);
  void RemoveRaycaster(BaseRaycaster* raycaster);
  const std::vector<BaseRaycaster*>& raycasters() const { return m_Raycasters; }
  void AddEventSystem(EventSystem* system);
  void RemoveEventSystem(EventSystem* system);
  EventSystem* currentEventSystem() const;
  // Enabled selectables, in the order they were enabled (what navigation searches).
  void AddSelectable(Selectable* selectable);
  void RemoveSelectable(Selectable* selectable);
  const std::vector<Selectable*>& selectables() const { return m_Selectables; }

  // A replacement for the physics raycasters' picking (a world renderer with picking of its
  // own, tests): appends its hits for the pointer to `results`. None installed: physics
  // raycasters pick the colliders of the runtime's physics world.
  using PhysicsRaycastHook =
      std::function<void(const PointerEventData& pointer, int eventMask, std::vector<RaycastResult>& results)>;
  void SetPhysicsRaycastHook(PhysicsRaycastHook hook) { m_PhysicsHook = std::move(hook); }
  const PhysicsRaycastHook& physicsRaycastHook() const { return m_PhysicsHook; }

  // Raised when a text object's shown text was regenerated (subscribers filter by object).
  Event<Text*> textChanged;

  // Counters for tests and tools.
  std::int64_t layoutRebuilds() const { return m_LayoutRebuilds; }
  std::int64_t graphicRebuilds() const { return m_GraphicRebuilds; }

 private:
  struct QueuedGraphic {
    ICanvasElement* element;
    Ref<Object> owner;
  };
  void RunLayoutStages();
  void RunGraphicStages();

  Runtime& m_Runtime;
  FrameLoop::PhaseId m_Phase = 0;
  std::vector<Canvas*> m_Canvases;
  std::vector<BaseRaycaster*> m_Raycasters;
  std::vector<EventSystem*> m_EventSystems;
  std::vector<Selectable*> m_Selectables;
  std::vector<Ref<RectTransform>> m_LayoutQueue;
  std::vector<std::pair<int, Ref<RectTransform>>> m_LayoutWork;
  std::vector<QueuedGraphic> m_LayoutElementQueue;
  std::vector<std::pair<int, QueuedGraphic>> m_LayoutElementWork;
  std::vector<QueuedGraphic> m_GraphicQueue;
  std::vector<QueuedGraphic> m_GraphicWork;
  PhysicsRaycastHook m_PhysicsHook;
  Ref<Material> m_DefaultCanvasMaterial;
  bool m_RebuildingLayout = false;
  bool m_RebuildingGraphics = false;
  std::int64_t m_LayoutRebuilds = 0;
  std::int64_t m_GraphicRebuilds = 0;
};

}  // namespace vg::engine
