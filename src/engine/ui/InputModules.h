#pragma once
// Input modules turn the frame's input into UI events for the event system on their node.
//
// BaseInputModule      the module contract and the enter/exit bookkeeping: moving onto a node
//                      sends PointerEnter to it and its ancestors below the common root with
//                      the node left, PointerExit to the nodes left.
// PointerInputModule   pointer data per pointer id (touches by finger id; the mouse as -1 left,
//                      -2 right, -3 middle), raycasts, move and drag processing: drag events
//                      start only after BeginDrag, which waits for the drag threshold.
// StandaloneInputModule  touches, then the mouse when no touch is down (three buttons, scroll);
//                      a press sends PointerDown up the hierarchy, a release PointerUp, a click
//                      when released over the same click handler, Drop and EndDrag after a drag.
//                      Presses on the same node less than 0.3 s apart count up clickCount.
//                      Navigation: move, submit and cancel to the selected node.
// Subclasses may replace any step; every step is virtual. FindPointerHandler decides which node
// takes a pointer's down, click, drag, drop and scroll events (by default the nearest handler at
// or above the node under the pointer); a subclass may look past it (other hits, a fallback).

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

class EventSystem;

class BaseInputModule : public UIBehaviour {
 public:
  EventSystem* eventSystem() const;

  virtual void Process() = 0;
  virtual bool IsModuleSupported() const { return true; }
  virtual bool ShouldActivateModule() const { return isActiveAndEnabled(); }
  virtual void ActivateModule() {}
  virtual void DeactivateModule() {}
  virtual void UpdateModule() {}
  virtual bool IsPointerOverGameObject(int pointerId) const { return false; }

  static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
  static MoveDirection DetermineMoveDirection(float x, float y, float deadZone = 0.6f);
  // The nearest node that is an ancestor of (or is) both; null when none.
  static Scenode* FindCommonRoot(Scenode* a, Scenode* b);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  BaseInputModule() = default;
  // Sends exit to the nodes left and enter to the nodes entered, and sets pointerEnter.
  virtual void HandlePointerExitAndEnter(PointerEventData& current, Scenode* newEnterTarget);
  BaseEventData& GetBaseEventData();
  AxisEventData& GetAxisEventData(float x, float y, float deadZone);

  std::vector<RaycastResult> m_RaycastResultCache;

 private:
  std::unique_ptr<BaseEventData> m_BaseEventData;
  std::unique_ptr<AxisEventData> m_AxisEventData;
};

class PointerInputModule : public BaseInputModule {
 public:
  enum class PointerHandler { Down, Click, Drag, Drop, Scroll };

  static constexpr int kMouseLeftId = -1;
  static constexpr int kMouseRightId = -2;
  static constexpr int kMouseMiddleId = -3;

  enum class FramePressState { Pressed, Released, PressedAndReleased, NotChanged };
  struct ButtonState {
    FramePressState state = FramePressState::NotChanged;
    PointerEventData* data = nullptr;
    bool PressedThisFrame() const { return state == FramePressState::Pressed || state == FramePressState::PressedAndReleased; }
    bool ReleasedThisFrame() const { return state == FramePressState::Released || state == FramePressState::PressedAndReleased; }
  };
  struct MouseState {
    std::array<ButtonState, 3> buttons;  // left, right, middle
  };

  bool IsPointerOverGameObject(int pointerId) const override;
  // The pointer data of that id from the last processing, or null.
  PointerEventData* GetLastPointerEventData(int pointerId) const;

  static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);

 protected:
  // The data of `id`; `created` tells whether it is new.
  PointerEventData& GetPointerData(int id, bool& created);
  void RemovePointerData(const PointerEventData& data);
  virtual PointerEventData& GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released);
  virtual MouseState& GetMousePointerEventData(int id = 0);
  // The right and middle buttons' data as copies of the left's, and the three button states of
  // this frame.
  MouseState& FillMouseButtons(PointerEventData& left);
  static FramePressState StateForMouseButton(int button);
  virtual void ProcessMove(PointerEventData& pointerEvent);
  virtual void ProcessDrag(PointerEventData& pointerEvent);
  virtual void DeselectIfSelectionChanged(Scenode* currentOverGo, BaseEventData& pointerEvent);
  // The node that takes `kind` for `pointer` over `currentOverGo`; null for none. The hits of
  // the pointer's raycast are in m_RaycastResultCache while its events are processed.
  virtual Scenode* FindPointerHandler(PointerHandler kind, PointerEventData& pointer, Scenode* currentOverGo);
  // Sends `kind` to the node FindPointerHandler names; returns that node.
  Scenode* ExecutePointerHandler(PointerHandler kind, PointerEventData& pointer, Scenode* currentOverGo);
  void ClearSelection();

  std::map<int, std::unique_ptr<PointerEventData>> m_PointerData;
  MouseState m_MouseState;
};

class StandaloneInputModule : public PointerInputModule {
 public:
  static constexpr double kDoubleClickTime = 0.3;

  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string submitButton = "Submit";
  std::string cancelButton = "Cancel";
  float inputActionsPerSecond = 10;
  float repeatDelay = 0.5f;

  void UpdateModule() override;
  bool ShouldActivateModule() const override;
  void ActivateModule() override;
  void DeactivateModule() override;
  void Process() override;

 protected:
  virtual bool ShouldIgnoreEventsOnNoFocus() const { return true; }
  virtual bool ProcessTouchEvents();
  virtual void ProcessTouchPress(PointerEventData& pointerEvent, bool pressed, bool released);
  virtual void ProcessMouseEvent(int id = 0);
  // The left button's scroll, in the mouse processing (the mouse's hits still cached).
  virtual void ProcessScroll(PointerEventData& leftData);
  virtual void ProcessMousePress(ButtonState& state);
  virtual void ReleaseMouse(PointerEventData& pointerEvent, Scenode* currentOverGo);
  virtual bool SendUpdateEventToSelectedObject();
  virtual bool SendMoveEventToSelectedObject();
  virtual bool SendSubmitEventToSelectedObject();
  // The start of every press: click eligibility, the press position and raycast, deselection.
  void BeginPress(PointerEventData& pointerEvent, Scenode* currentOverGo);
  // The press of a touch or a mouse button, after any enter handling: pointer down, the click
  // and drag candidates, the click count.
  void PressPointer(PointerEventData& pointerEvent, Scenode* currentOverGo);
  // The release shared by touches and mouse buttons: pointer up, the click when still over the
  // pressed click handler, drop and end of a drag; enter and exit are the caller's.
  void ReleasePointer(PointerEventData& pointerEvent, Scenode* currentOverGo);

  Vector2 m_LastMousePosition{0, 0};
  Vector2 m_MousePosition{0, 0};
  // The pointer most recently pressed or released, by id (its data may have gone since).
  std::optional<int> m_InputPointerId;
  double m_PrevActionTime = 0;
  Vector2 m_LastMoveVector{0, 0};
  int m_ConsecutiveMoveCount = 0;
};

}  // namespace vg::engine
