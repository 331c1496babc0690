// The cell under a screen point, and the debug overlay's hooks.
#include <gmock/gmock.h>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Scenode.h"
#include "home/grid/CityGridManager.h"
#include "home/grid/DebugGrid.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Ref;
using engine::Scenode;
using engine::Vector2Int;
using engine::Vector3;
using home::grid::CityGridManager;
using home::grid::DebugGrid;

// Covers two links between a grid and the screen: turning a screen point into a cell, and the
// debug overlay. The screen tests put a camera tagged MainCamera above a grid with cells of size 2
// and an offset of -50, and look for the cell where the view ray meets the ground. The overlay
// tests build the node tree by hand, assign it to the component and step a frame, so that Start
// has run before visibility is checked.
class GridScreenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    grid = CityGridManager::CreateInstance(CityGridManager::HomeSceneGridKey, 100, 2, {-50, 0, -50});
    eye = Scenode::Create("Eye");
    eye->SetTag("MainCamera");
    camera = eye->AddComponent<engine::Camera>();
  }
  std::shared_ptr<CityGridManager> grid;
  Ref<Scenode> eye;
  engine::Camera* camera = nullptr;
};

TEST_F(GridScreenTest, ScreenPointMeetsTheGroundInTheCellOfItsOffsetAndSize) {
  eye->SetPosition({0, 10, 0});
  eye->SetEulerAngles({60, 20, 0});
  struct Case {
    Vector3 ground;
    Vector2Int cell;
  };
  // Each axis is floor((ground - offset) / 2): x 3.3 gives 53.3 / 2 = 26.65, so cell 26. The
  // second point shows rounding down instead of toward zero: -2.5 / 2 = -1.25 gives -2.
  for (const Case c : {Case{{3.3f, 0, -4.1f}, {26, 22}}, Case{{-52.5f, 0, 15.0f}, {-2, 32}},
                       Case{{0.5f, 0, 10.5f}, {25, 30}}}) {
    SCOPED_TRACE(c.cell.x);
    Vector2Int cell{7, 7};
    ASSERT_TRUE(grid->TryGetGridByScreenPoint(camera->WorldToScreenPoint(c.ground), cell));
    EXPECT_EQ(cell, c.cell);
  }
  // Looking straight down on the world origin: the screen centre is cell (25, 25).
  eye->SetEulerAngles({90, 0, 0});
  Vector2Int centre;
  ASSERT_TRUE(grid->TryGetCenterViewGrid(centre));
  EXPECT_EQ(centre, Vector2Int(25, 25));
}

TEST_F(GridScreenTest, RayParallelToTheGroundOrNoCameraGivesFalseAndZero) {
  eye->SetPosition({0, 10, 0});
  eye->SetEulerAngles({0, 0, 0});
  Vector2Int cell{7, 7};
  const Vector3 centre(static_cast<float>(engine::Screen::width()) * 0.5f,
                       static_cast<float>(engine::Screen::height()) * 0.5f, 0);
  // Without pitch the centre ray runs level at height 10 and never meets the ground; the failed
  // call still overwrites 7, 7 with zeros.
  EXPECT_FALSE(grid->TryGetGridByScreenPoint(centre, cell));
  EXPECT_EQ(cell, Vector2Int(0, 0));
  // The main camera is found by its tag, so changing the tag leaves none although the component
  // stays.
  eye->SetTag("Untagged");
  cell = {7, 7};
  EXPECT_FALSE(grid->TryGetCursorGrid(cell));
  EXPECT_EQ(cell, Vector2Int(0, 0));
}

class DebugGridTest : public EngineTest {};

TEST_F(DebugGridTest, HooksNeedTheOverlayWhichHidesAndShowsItsGrid) {
  auto grid = CityGridManager::CreateInstance("debug", 4, 1, {});
  // With no DebugGrid instance yet, these hooks throw instead of silently doing nothing.
  EXPECT_THROW(grid->ShowDebugGrid(), std::runtime_error);
  EXPECT_THROW(grid->GridFiledIns().ShowDebugGrid(), std::runtime_error);
  EXPECT_THROW(grid->SetText(0, 0, "x", engine::Color(0, 0, 0, 1)), std::runtime_error);

  Ref<Scenode> root = Scenode::Create("DebugGrid");
  Ref<Scenode> mesh = Scenode::Create("Mesh", root.Get());
  Ref<Scenode> texts = Scenode::Create("Texts", root.Get());
  Scenode::Create("Label 1", texts.Get());
  Scenode::Create("Label 2", texts.Get());
  DebugGrid* overlay = root->AddComponent<DebugGrid>();
  // These references must be set before Step, because Start uses them to disable the renderer and
  // lower the sorting order.
  overlay->rootGo = root;
  overlay->textRootGo = texts;
  overlay->rootSortGroup = engine::Ref<engine::SortingGroup>(root->AddComponent<engine::SortingGroup>());
  overlay->gridMeshRenderer = engine::Ref<engine::MeshRenderer>(mesh->AddComponent<engine::MeshRenderer>());
  ASSERT_EQ(DebugGrid::instance(), overlay);
  Step();  // Start hides the grid

  EXPECT_FALSE(overlay->gridMeshRenderer->enabled());
  EXPECT_EQ(overlay->rootSortGroup->sortingOrder(), -100);
  overlay->ShowGridDebug();
  EXPECT_TRUE(overlay->gridMeshRenderer->enabled());
  EXPECT_EQ(overlay->rootSortGroup->sortingOrder(), 100);
  overlay->ToggleGridVisible();  // the root is active: hide
  EXPECT_EQ(overlay->rootSortGroup->sortingOrder(), -100);

  EXPECT_NO_THROW(grid->ShowDebugGrid());
  EXPECT_NO_THROW(grid->GridFiledIns().ShowDebugGrid());
  // Shown again first, so the -100 at the end proves that ClearGirdInfo hides the grid as well as
  // removing the labels.
  overlay->ShowGridDebug();
  overlay->ClearGirdInfo();
  Step();  // destroyed at the end of the frame
  EXPECT_EQ(texts->childCount(), 0);
  EXPECT_EQ(overlay->rootSortGroup->sortingOrder(), -100);
}

TEST_F(DebugGridTest, OneAreaGridTilesItsTextureAndScalesItsNode) {
  Ref<Scenode> node = Scenode::Create("Area");
  auto* area = node->AddComponent<home::grid::OneAreaGrid>();
  area->meshRenderer = engine::Ref<engine::MeshRenderer>(node->AddComponent<engine::MeshRenderer>());
  // The first count goes to x and the second to z. The texture repeats by the same factors that
  // stretch the node, so its tiles keep their proportions.
  area->SetRowsAndClos(3, 5);
  engine::MaterialPropertyBlock block;
  area->meshRenderer->GetPropertyBlock(block);
  EXPECT_EQ(block.GetVector("_MainTex_ST"), engine::Vector4(3, 5, 0, 0));
  EXPECT_EQ(node->localScale(), Vector3(3, 1, 5));
}

}  // namespace
}  // namespace vg::test
