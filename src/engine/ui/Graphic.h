#pragma once
// The base of everything the UI draws. A graphic registers with its nearest enabled canvas
// while it is enabled; changes mark it dirty and queue it for the canvas update, whose render
// stage regenerates its geometry:
//
//   OnPopulateMesh(vh)           the graphic's own vertices (a subclass hook; default: its
//                                rectangle in its colour)
//   IMeshModifier::ModifyMesh    every enabled modifier on the node, in component order
//
// The result stays in geometry() until the next rebuild (what a renderer would upload).
// Raycast decides whether a screen point that falls in the rectangle hits the graphic: the
// canvas groups above it may let it through, and so may other raycast filters on the way up
// (a canvas that overrides sorting ends the walk).

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "engine/render/Texture2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace vg::engine {

class Canvas;

// Changes a graphic's vertices after it populated them.
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// A filter consulted by raycasts on the nodes above a graphic (and on its own node).
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;
};

class Graphic : public UIBehaviour, public ICanvasElement {
 public:
  Color color() const { return m_Color; }
  void SetColor(Color color);
  bool raycastTarget() const { return m_RaycastTarget; }
  void SetRaycastTarget(bool value);
  // Extra margins of the raycast area (left, bottom, right, top), inwards when positive.
  Vector4 raycastPadding() const { return m_RaycastPadding; }
  void SetRaycastPadding(Vector4 padding);

  // The tint the canvas renderer multiplies the vertices with (white unless a cross-fade set
  // it); changing it rebuilds nothing.
  Color canvasRendererColor() const { return m_RendererColor; }
  void SetCanvasRendererColor(Color color) { m_RendererColor = color; }
  // Fades the renderer tint to `target` over `duration` seconds (linear; on unscaled time when
  // ignoreTimeScale), replacing a fade in progress. useAlpha false keeps the alpha, true with
  // useRGB false changes only the alpha. A zero duration, or an inactive graphic, sets it at once.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  // The material set on the graphic, or null for the default UI material.
  const Ref<Material>& material() const { return m_Material; }
  void SetMaterial(Ref<Material> material);
  // What the graphic draws with: its own material, else the canvases' default one.
  Ref<Material> materialForRendering() const;
  // The texture it draws with; none by default.
  virtual Ref<Texture> mainTexture() const { return nullptr; }

  Canvas* canvas() const { return m_Canvas; }
  // Drawing order within its canvas (higher is on top); -1 before the canvas numbered it.
  int depth() const { return m_Depth; }

  void SetAllDirty();
  void SetLayoutDirty();
  void SetVerticesDirty();
  void SetMaterialDirty();
  bool verticesDirty() const { return m_VertsDirty; }
  bool materialDirty() const { return m_MaterialDirty; }

  // The geometry of the last rebuild, in the node's local space.
  const VertexHelper& geometry() const { return m_Geometry; }
  // Times the geometry and the material were regenerated.
  int geometryRebuilds() const { return m_GeometryRebuilds; }
  int materialRebuilds() const { return m_MaterialRebuilds; }

  // Whether this graphic takes a raycast at `screenPoint` (the rectangle test is the caller's).
  // What each component on the way up is to the walk (canvas, canvas group, filter) is found
  // once and found again when a node on the way or a node's components changed.
  virtual bool Raycast(Vector2 screenPoint) const;
  // Sizes the rectangle to the content's natural size; nothing by default.
  virtual void SetNativeSize() {}
  // The rectangle, in local space.
  Rect GetPixelAdjustedRect() const;

  // ICanvasElement
  void Rebuild(CanvasUpdate update) override;
  Object* canvasElementObject() override { return this; }
  void GraphicUpdateComplete() override { m_Queued = false; }

  void OnEnable() override;
  void OnDisable() override;
  void OnRectTransformDimensionsChange() override;
  void OnCanvasHierarchyChanged() override;

 protected:
  Graphic() = default;
  virtual void OnPopulateMesh(VertexHelper& vh);
  virtual void UpdateGeometry();
  virtual void UpdateMaterial() { ++m_MaterialRebuilds; }
  // The colour a vertex gets: the graphic's colour.
  Color32 VertexColor() const { return Color32::FromColor(m_Color); }

 private:
  friend class Canvas;
  friend void RegisterUiTypes();
  void CacheCanvas();
  void Queue();
  // Whether the nodes from this graphic's up to the root, and their components, are the ones
  // the raycast walk was worked out for.
  bool RaycastWalkHolds() const;
  void BuildRaycastWalk() const;

  // The raycast walk: each node from the graphic's up to the root with its number of
  // components, and each component (by identity) with what it is to the walk.
  struct WalkNode {
    const Scenode* node;
    std::size_t components;
  };
  struct WalkComponent {
    const Component* component;
    InstanceId id;
    Canvas* canvas;
    class CanvasGroup* group;
    ICanvasRaycastFilter* filter;
    Behaviour* behaviour;  // the filter's, when it is a behaviour
  };
  mutable std::vector<WalkNode> m_WalkNodes;
  mutable std::vector<WalkComponent> m_WalkComponents;

  Color m_Color{1, 1, 1, 1};
  Color m_RendererColor{1, 1, 1, 1};
  Tween m_CrossFade;
  bool m_RaycastTarget = true;
  Vector4 m_RaycastPadding{0, 0, 0, 0};
  Ref<Material> m_Material;
  Canvas* m_Canvas = nullptr;  // registered with while enabled; cleared when it goes
  int m_Depth = -1;
  bool m_VertsDirty = false;
  bool m_MaterialDirty = false;
  bool m_Queued = false;  // in the canvas update's graphic queue
  VertexHelper m_Geometry;
  int m_GeometryRebuilds = 0;
  int m_MaterialRebuilds = 0;
};

// A graphic that draws nothing but takes raycasts: an invisible touch area. Its mesh is always
// empty and material changes do nothing.
class EmptyGraphic final : public Graphic {
 protected:
  void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }
  void UpdateMaterial() override {}
};

// A behaviour that changes the geometry of the graphic on its node.
class BaseMeshEffect : public UIBehaviour, public IMeshModifier {
 public:
  Graphic* graphic() const { return GetComponent<Graphic>(); }
  void OnEnable() override { Refresh(); }
  void OnDisable() override { Refresh(); }

 protected:
  void Refresh() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
  }
};

}  // namespace vg::engine
