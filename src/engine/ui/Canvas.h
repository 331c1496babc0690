#pragma once
// A UI canvas: the root of a tree of UI elements that draw together.
//
// A root canvas in a screen-space mode drives its own RectTransform: it covers the screen, its
// size is the screen size divided by the scale factor and its scale is the scale factor, so
// world space under it is screen pixels. Nested canvases take the scale factor of their root;
// their sorting is their own only when they override it, otherwise the parent canvas's.
// The canvas keeps the list of its enabled graphics (each graphic registers with its nearest
// enabled canvas) for raycasting and drawing.
//
// A root canvas in ScreenSpaceCamera mode with a world camera stands planeDistance in front of
// that camera, facing the way it looks, sized to the camera's pixels and scaled so that it
// fills the camera's view at that distance; without a camera it is placed as an overlay. The
// camera is also the canvas's event camera (and in WorldSpace mode, when set).

#include <cstdint>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {

class Graphic;
class Material;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Behaviour {
 public:
  RenderMode renderMode() const;
  void SetRenderMode(RenderMode mode);

  // True when no ancestor node carries an enabled canvas.
  bool isRootCanvas() const;
  // The topmost enabled canvas at or above this one.
  Canvas* rootCanvas() const;
  // The nearest enabled canvas above this one's node, or null.
  Canvas* parentCanvas() const;

  // The camera a ScreenSpaceCamera canvas renders through (and WorldSpace canvases pick
  // with); the root canvas's for nested ones. Kept weakly: a destroyed camera reads as none.
  Camera* worldCamera() const;
  void SetWorldCamera(Camera* camera);
  // How far in front of the world camera a ScreenSpaceCamera canvas stands (the root's for
  // nested canvases).
  float planeDistance() const;
  void SetPlaneDistance(float distance);
  // Whether UI vertices snap to whole pixels (the root's for nested canvases; not overridden).
  bool pixelPerfect() const;
  void SetPixelPerfect(bool value) { m_PixelPerfect = value; }

  float scaleFactor() const;
  void SetScaleFactor(float factor);
  float referencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
  void SetReferencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }

  bool overrideSorting() const { return m_OverrideSorting; }
  void SetOverrideSorting(bool value);
  // The order this canvas draws in: its own for root and overriding canvases, the parent
  // canvas's otherwise.
  int sortingOrder() const;
  void SetSortingOrder(int order);
  int sortingLayerID() const;
  void SetSortingLayerID(int id) { m_SortingLayerID = id; }

  // The graphics drawn by this canvas, in registration order.
  const std::vector<Graphic*>& graphics() const { return m_Graphics; }
  void AddGraphic(Graphic* graphic);
  void RemoveGraphic(Graphic* graphic);
  // Counts changes of the graphics list and of its graphics' raycast shapes (padding, a
  // RectTransform going away); raycast caches rebuild when it moved.
  std::uint64_t raycastVersion() const { return m_RaycastVersion; }
  void RaycastShapesChanged() { ++m_RaycastVersion; }
  // Gives every graphic of this canvas its drawing depth: the order of the nodes below the
  // canvas (depth first, parents before children). Nested canvases number their own. The
  // numbering is kept while the graphics list and the order of the nodes below are the same
  // (checked against the children of the nodes it visited, without looking at components).
  void AssignDepths();

  // Re-places a screen-space root canvas after a change of screen or scale; cheap when
  // nothing changed. The canvas update calls it.
  void UpdateRootRect();

  // The current runtime's canvas update, run now.
  static void ForceUpdateCanvases();
  static Event<>& willRenderCanvases();
  // The current runtime's material for graphics without one of their own; its shader may be
  // replaced (SetShader) and every such graphic draws with the new one.
  static Ref<Material> GetDefaultCanvasMaterial();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterUiTypes();
  void NodeParentChanged() override;
  void HierarchyChanged();
  // Screen-space camera placement; false when there is no live world camera.
  bool PlaceInFrontOfCamera();
  // Whether the nodes below are still in the order the depths were assigned in.
  bool DepthOrderHolds();

  RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
  float m_ScaleFactor = 1.0f;
  float m_ReferencePixelsPerUnit = 100.0f;
  bool m_OverrideSorting = false;
  int m_SortingOrder = 0;
  int m_SortingLayerID = 0;
  Ref<Camera> m_WorldCamera;
  float m_PlaneDistance = 100.0f;
  bool m_PixelPerfect = false;
  std::vector<Graphic*> m_Graphics;
  std::uint64_t m_RaycastVersion = 0;
  // The nodes the last numbering visited, depth first, each with its children as they were
  // (none kept for the root of a nested canvas, which it left out), and the raycast version it
  // was made at. The same root, children and graphics give the same numbering.
  struct VisitedNode {
    const Scenode* node;
    int children;  // -1: a nested canvas's root, not looked into
  };
  std::vector<VisitedNode> m_DepthOrder;
  std::vector<const Scenode*> m_DepthChildren;  // every visited node's children, in visit order
  std::uint64_t m_DepthVersion = ~std::uint64_t{0};
  // Scenode::HierarchyGeneration when the children were last seen to be the same.
  std::uint64_t m_DepthHierarchy = 0;
  // What the root rectangle was last placed for.
  int m_PlacedWidth = -1;
  int m_PlacedHeight = -1;
  float m_PlacedScale = 0;
  RenderMode m_PlacedMode = RenderMode::WorldSpace;
};

}  // namespace vg::engine
