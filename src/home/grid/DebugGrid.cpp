/*
 * Switches the grid overlay on and off through its mesh renderer and sorting order, tiles a patch
 * of cells, and registers both components with their reference fields. References are fetched with
 * Get() and tested on the spot, so an unset one skips its own step while the rest still runs.
 * Clearing drops the labels and then hides the overlay as well.
 */
#include "home/grid/DebugGrid.h"

#include <stdexcept>

#include "engine/object/TypeRegistry.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/ShaderValue.h"

namespace vg::home::grid {

DebugGrid& DebugGrid::Required() {
  DebugGrid* live = instance();
  if (live == nullptr) throw std::runtime_error("DebugGrid: no debug grid overlay exists in the scene");
  return *live;
}

void DebugGrid::HideGridDebug() {
  if (engine::MeshRenderer* renderer = gridMeshRenderer.Get()) renderer->SetEnabled(false);
  if (engine::SortingGroup* group = rootSortGroup.Get()) group->SetSortingOrder(kHiddenSortingOrder);
}

void DebugGrid::ShowGridDebug() {
  if (engine::MeshRenderer* renderer = gridMeshRenderer.Get()) renderer->SetEnabled(true);
  if (engine::SortingGroup* group = rootSortGroup.Get()) group->SetSortingOrder(kShownSortingOrder);
}

void DebugGrid::ToggleGridVisible() {
  engine::Scenode* root = rootGo.Get();
  if (root != nullptr && root->activeSelf()) HideGridDebug();
  else ShowGridDebug();
}

void DebugGrid::ClearGirdInfo() {
  if (engine::Scenode* textRoot = textRootGo.Get()) {
    // Counting down keeps the indices still to visit valid, whether a destroyed child leaves the
    // list at once or later.
    for (int i = textRoot->childCount() - 1; i >= 0; --i) engine::Object::Destroy(textRoot->GetChild(i));
  }
  m_TextComps.clear();
  m_Inited = false;
  HideGridDebug();
}

void OneAreaGrid::SetRowsAndClos(int rows, int cols) {
  static const int s_Id = engine::ShaderPropertyToID("_MainTex_ST");
  engine::MeshRenderer* renderer = meshRenderer.Get();
  if (renderer != nullptr) {
    engine::MaterialPropertyBlock block;
    // The current block is read first because setting a fresh one would drop the properties
    // already on the renderer.
    renderer->GetPropertyBlock(block);
    block.SetVector(s_Id, engine::Vector4(static_cast<float>(rows), static_cast<float>(cols), 0.0f, 0.0f));
    renderer->SetPropertyBlock(block);
  }
  // Texture tiling and scale use the same counts, so one texture repeat covers one cell: 3 rows
  // and 2 cols give scale (3, 1, 2).
  node()->SetLocalScale(engine::Vector3(static_cast<float>(rows), 1.0f, static_cast<float>(cols)));
}

void RegisterGridOverlayTypes() {
  engine::TypeRegistry::Instance()
      .Register<DebugGrid, engine::Behaviour>("DebugGrid")
      .Field("rootGo", &DebugGrid::rootGo)
      .Field("textRootGo", &DebugGrid::textRootGo)
      .Field("textPrefab", &DebugGrid::textPrefab)
      .Field("rootSortGroup", &DebugGrid::rootSortGroup)
      .Field("gridGo", &DebugGrid::gridGo)
      .Field("gridMeshRenderer", &DebugGrid::gridMeshRenderer);
  engine::TypeRegistry::Instance()
      .Register<OneAreaGrid, engine::Behaviour>("OneAreaGrid")
      .Field("MeshRenderer", &OneAreaGrid::meshRenderer);
}

}  // namespace vg::home::grid
