#pragma once
// Raycasters find what lies under a pointer for the event system.
//
//   GraphicRaycaster  on a canvas: its canvas's graphics that are raycast targets, contain the
//                     point and take the raycast (canvas groups may let it through); top-most
//                     first. Graphics of nested canvases belong to those canvases' raycasters.
//                     Its event camera is the canvas's world camera in ScreenSpaceCamera and
//                     WorldSpace modes, none for overlays (nor for a camera canvas without one).
//                     Without an event camera only the graphics whose cached screen bounds hold
//                     the point take the exact test (GraphicRaycastCache); with one, all do,
//                     against the camera's one ray through the point.
//   PhysicsRaycaster  world objects: the colliders of the runtime's physics world hit by the
//                     event camera's ray (the camera on the raycaster's node, else the main
//                     camera), on its layers and the camera's, up to the far plane, nearest
//                     first. A physics raycast hook installed on the UI runtime replaces it.
// Raycasters take part while enabled.

#include <climits>
#include <vector>

#include "engine/ui/GraphicRaycastCache.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

class Camera;
class Canvas;
class Graphic;
class PointerEventData;

class BaseRaycaster : public UIBehaviour {
 public:
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
  // The camera whose view the raycaster picks through; null: screen space is world space.
  virtual Camera* eventCamera() const { return nullptr; }
  // Hits of raycasters with a higher priority come first.
  virtual int sortOrderPriority() const { return INT_MIN; }
  virtual int renderOrderPriority() const { return INT_MIN; }
  // The topmost raycaster at or above this one (hits of one root compare by depth).
  BaseRaycaster* rootRaycaster() const;

  void OnEnable() override;
  void OnDisable() override;
};

class GraphicRaycaster final : public BaseRaycaster {
 public:
  bool ignoreReversedGraphics = true;

  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  Camera* eventCamera() const override;
  int sortOrderPriority() const override;
  int renderOrderPriority() const override;

 private:
  GraphicRaycastCache m_ScreenBounds;
  std::vector<Graphic*> m_Candidates;
};

class PhysicsRaycaster final : public BaseRaycaster {
 public:
  // Layers it picks (all by default), handed to the hook.
  int eventMask = -1;
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  Camera* eventCamera() const override;
  // The camera's culling mask and eventMask together.
  int finalEventMask() const;
};

}  // namespace vg::engine
