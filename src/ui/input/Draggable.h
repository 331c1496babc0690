#pragma once
// An item the player picks up with one finger (or the left mouse button) and drops on a drop
// target: the item itself moves (None), a copy of it moves (Link; the copy is a Copy), and small
// movements stay with an enclosing scroll view until the pointer has gone past the per-axis
// threshold. It reports start, move, end and whether the pointer is inside the detection area
// both to the template-level events and to the script events (which the scripts' functions
// listen to). After all updates the item eases towards the pointer. Main thread.
//
//   item->dragThreshold = {0, 30};   // a vertical pull of more than 30 px takes the item out
//   item->onEndDrag()->Add(...);   // (attached, item)

#include <memory>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/base/Delegate.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {
class Canvas;
class CanvasGroup;
class Component;
class LayoutElement;
class RectTransform;
}  // namespace vg::engine

namespace vg::ui::KR::UISystem {

class Draggable : public engine::UIBehaviour,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
 public:
  enum class DragMode : int { None = 0, Link = 1, Copy = 2 };

  using DraggableEvent = engine::Event<Draggable*>;
  using DraggingEvent = engine::Event<engine::PointerEventData*>;
  using DragEndEvent = engine::Event<bool, Draggable*>;
  using DetectionEvent = engine::Event<bool>;

  // Template settings.
  DragMode m_DragMode = DragMode::None;
  engine::Ref<engine::RectTransform> m_Container;
  engine::Ref<engine::RectTransform> m_DraggingParent;
  engine::Ref<engine::RectTransform> m_TransformDetection;
  engine::Vector2 m_DragThreshold{0, 0};
  float m_DeltaMove = 0.5f;
  float m_DeltaAdd = 0.1f;
  bool m_DropDestroy = true;
  bool m_DetectionHide = false;
  // Template-level events; a Link copy shares its item's.
  std::shared_ptr<DraggableEvent> m_OnStartDrag = std::make_shared<DraggableEvent>();
  std::shared_ptr<DraggingEvent> m_OnDragging = std::make_shared<DraggingEvent>();
  std::shared_ptr<DragEndEvent> m_OnEndDrag = std::make_shared<DragEndEvent>();
  std::shared_ptr<DetectionEvent> m_OnDetectionChanged = std::make_shared<DetectionEvent>();
  // Script events.
  DraggableEvent m_StartDragLuaEvent;
  DraggingEvent m_DraggingLuaEvent;
  DragEndEvent m_EndDragLuaEvent;
  DetectionEvent m_DetectionLuaEvent;

  DragMode dragMode() const { return m_DragMode; }
  void SetDragMode(DragMode mode) { m_DragMode = mode; }
  engine::RectTransform* container() const { return m_Container.Get(); }
  void SetContainer(engine::RectTransform* value) { m_Container = value; }
  engine::RectTransform* draggingParent() const { return m_DraggingParent.Get(); }
  void SetDraggingParent(engine::RectTransform* value) { m_DraggingParent = value; }
  engine::RectTransform* transformDetenction() const { return m_TransformDetection.Get(); }
  void SetTransformDetenction(engine::RectTransform* value) { m_TransformDetection = value; }
  engine::Vector2 dragThreshold() const { return m_DragThreshold; }
  void SetDragThreshold(engine::Vector2 value) { m_DragThreshold = value; }
  float deltaMove() const { return m_DeltaMove; }
  void SetDeltaMove(float value) { m_DeltaMove = value; }
  float deltaAdd() const { return m_DeltaAdd; }
  void SetDeltaAdd(float value) { m_DeltaAdd = value; }
  bool dropDestroy() const { return m_DropDestroy; }
  void SetDropDestroy(bool value) { m_DropDestroy = value; }
  bool detectionHide() const { return m_DetectionHide; }
  void SetDetectionHide(bool value) { m_DetectionHide = value; }
  const std::shared_ptr<DraggableEvent>& onStartDrag() const { return m_OnStartDrag; }
  const std::shared_ptr<DraggingEvent>& onDragging() const { return m_OnDragging; }
  const std::shared_ptr<DragEndEvent>& onEndDrag() const { return m_OnEndDrag; }
  const std::shared_ptr<DetectionEvent>& onDetectionChanged() const { return m_OnDetectionChanged; }

  engine::RectTransform* viewRect();
  engine::CanvasGroup* canvasGroup();
  bool insideDetection() const { return m_InsideDetection; }
  void SetInsideDetection(bool inside);
  bool isDragging() const { return m_Dragging; }

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  // Reparents, world position kept; nothing for none.
  void SetParent(engine::Scenode* parent);
  // Places the item under the pointer (root-canvas local space); `reset` restarts the easing.
  virtual void SetLocalCursor(engine::PointerEventData& eventData, bool reset);

  // The forwarding of the template-level events to the script events.
  void OnStartDragLuaEvent(Draggable* draggable);
  void OnDraggingLuaEvent(engine::PointerEventData* eventData);
  void OnEndDragLuaEvent(bool attach, Draggable* draggable);
  void OnDetectionLuaEvent(bool isInside);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;
  void LateUpdate() override;
  // Unlike most UI elements it works after all updates.
  bool ReceivesFrameCalls() const override { return true; }

 private:
  void ParentChanged();
  void OnBeginDragInternal(engine::PointerEventData& eventData);
  void Subscribe(bool add);
  bool ToRootLocal(const engine::PointerEventData& eventData, engine::Vector2& local) const;
  template <class T>
  T* ParentHandler(const engine::Ref<engine::Component>& handler) const;

  engine::Ref<engine::Canvas> m_RootCanvas;
  engine::Ref<engine::Component> m_ParentBeginDragHandler;
  engine::Ref<engine::Component> m_ParentDragHandler;
  engine::Ref<engine::Component> m_ParentEndDragHandler;
  bool m_Dragging = false;
  engine::Vector2 m_PointerStartLocalCursor{0, 0};
  engine::Vector2 m_ContentStartPosition{0, 0};
  engine::Vector3 m_WorldPosition{0, 0, 0};
  engine::Vector2 m_CurrentPosition{0, 0};
  float m_CurrentDelta = 1;
  engine::Ref<engine::LayoutElement> m_LayoutElement;
  engine::Ref<engine::RectTransform> m_ViewRect;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  bool m_InsideDetection = true;
  // Events the forwarding is subscribed to (they may be replaced after a drop).
  std::shared_ptr<DraggableEvent> m_SubscribedStart;
  std::shared_ptr<DraggingEvent> m_SubscribedDragging;
  std::shared_ptr<DragEndEvent> m_SubscribedEnd;
  std::shared_ptr<DetectionEvent> m_SubscribedDetection;
};

}  // namespace vg::ui::KR::UISystem
