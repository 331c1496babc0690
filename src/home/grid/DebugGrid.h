#pragma once
// Developer overlay of the whole city grid: a grid mesh under a sorting group, shown, hidden and
// cleared from the debug console. The grid and its road-distance field hand it per-cell labels
// (InitGrid, SetOneGridText), which it does not draw yet. The instance registers itself when
// it wakes; the object references are scene content.

#include <string>
#include <vector>

#include "core/singleton/MonoSingleton.h"
#include "engine/math/Color.h"
#include "engine/object/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scenode.h"

namespace vg::home::grid {

class DebugGrid final : public core::MonoSingleton<DebugGrid> {
 public:
  enum class DebugGridType : int { None = 0, CityGrid = 1 };

  static constexpr int kHiddenSortingOrder = -100;
  static constexpr int kShownSortingOrder = 100;

  // The live overlay; throws std::runtime_error while none exists.
  static DebugGrid& Required();

  void Start() override { HideGridDebug(); }

  void HideGridDebug();
  void ShowGridDebug();
  void ToggleGridVisible();
  void ClearGirdInfo();
  // Labels are handed over but not drawn.
  void InitGrid(DebugGridType, int, int, int) {}
  void SetOneGridText(int, int, const std::string&, const engine::Color&) {}

  bool inited() const { return m_Inited; }

  engine::Ref<engine::Scenode> rootGo;
  engine::Ref<engine::Scenode> textRootGo;
  engine::Ref<engine::Scenode> textPrefab;
  engine::Ref<engine::SortingGroup> rootSortGroup;
  engine::Ref<engine::Scenode> gridGo;
  engine::Ref<engine::MeshRenderer> gridMeshRenderer;

 private:
  bool m_Inited = false;
  std::vector<engine::Ref<engine::Object>> m_TextComps;
};

// A quad tiling the cell texture over a rows x cols patch of cells.
class OneAreaGrid final : public engine::Behaviour {
 public:
  void SetRowsAndClos(int rows, int cols);

  engine::Ref<engine::MeshRenderer> meshRenderer;
};

void RegisterGridOverlayTypes();

}  // namespace vg::home::grid
