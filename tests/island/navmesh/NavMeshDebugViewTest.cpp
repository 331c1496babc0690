// The navigation-mesh debug view and the ropes on the shared fixture: one material load for two
// Shows, a failed load retried by the next Show, the debug mesh as the lifted triangulation, the
// empty-mesh warning, the path rope's reversed inner points and its re-path, and the hooked rope
// with its copied middle points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/navigation/NavMesh.h"
#include "engine/packages/PackageSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Scenode.h"
#include "island/IslandServices.h"
#include "island/navmesh/NavMeshDebugRenderer.h"
#include "island/navmesh/NavMeshPathfinder.h"
#include "island/navmesh/NavMeshRopeRenderer.h"
#include "island/navmesh/RopeLineArt.h"
#include "support/EngineTest.h"
#include "support/NavMeshFixture.h"

namespace vg::island {
namespace {

using engine::Scenode;
using engine::Vector3;

// Runs the debug renderer and two rope components against a real baked mesh and a material served
// from a small package that SetUp writes to the test content. SetUp bakes no mesh, so a test
// decides when one exists by calling Bake. Material loads and rope lines are checked after Frames
// or Step, because their results appear in later frames and not in the call itself.
constexpr const char* kMaterial = "firstpkg/debug/navmesh.mat";

class NavMeshDebugViewTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterIslandServices();
    // The location here must match kMaterial, and the bundle name must match the file written
    // next. missing.mat appears in neither, which is what makes the failing load fail.
    content.Write("packages/DefaultPackage/manifest.json", R"({"version": "1",
      "bundles": [{"name": "debug.bundle", "group": ""}],
      "assets": [{"location": "firstpkg/debug/navmesh.mat", "bundle": "debug.bundle", "type": "Material"}]})");
    content.Write("packages/DefaultPackage/debug.bundle",
                  R"({"assets": {"firstpkg/debug/navmesh.mat": {"m_Shader": "UI/Default"}}})");
    package = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
    package->InitializeAsync();
    assets::AssetManager::Init(assets::AssetManagerLoaderType::QexAsset);
  }
  // An ASSERT that fails in here returns from Bake only; the calling test is marked failed but
  // runs on.
  void Bake() {
    mesh = engine::Object::Create<engine::NavMeshData>();
    ASSERT_TRUE(mesh->Load(test::NavMeshFixtureSource(), {}, {test::kNavMeshFixtureWater}));
    ASSERT_TRUE(engine::NavMesh::AddNavMeshData(*mesh));
  }
  std::vector<Vector3> Line(const engine::LineRenderer& line) {
    std::vector<Vector3> points;
    for (int i = 0; i < line.positionCount(); ++i) points.push_back(line.GetPosition(i));
    return points;
  }
  std::shared_ptr<engine::AssetPackage> package;
  engine::Ref<engine::NavMeshData> mesh;
};

TEST_F(NavMeshDebugViewTest, OneLoadForTwoShowsAndTheLiftedTriangulation) {
  NavMeshDebugRenderer* view = NavMeshDebugRenderer::Instance();
  ASSERT_NE(view->meshRenderer(), nullptr);
  EXPECT_FALSE(view->meshRenderer()->enabled());
  view->Show(kMaterial);
  // The handle is kept before the second Show, and no frame runs in between, so an equal pointer
  // means the second call joined the first load.
  const auto* handle = view->materialHandle();
  ASSERT_NE(handle, nullptr);
  view->Show(kMaterial);
  EXPECT_EQ(view->materialHandle(), handle) << "no second load";
  Frames(3);
  ASSERT_TRUE(view->materialReady());
  EXPECT_TRUE(logs->Contains("[NavMeshDebugRenderer] NavMesh 三角面数据为空")) << "no mesh baked yet";
  EXPECT_FALSE(view->meshRenderer()->enabled());

  Bake();
  view->yOffset = 0.25f;
  // Refresh rebuilds with the new yOffset and also turns the renderer on, with no further Show:
  // the material is loaded and there are triangles now.
  view->Refresh();
  const engine::NavMeshTriangulation tri = engine::NavMesh::CalculateTriangulation();
  // An ASSERT, because the loop below indexes both arrays by the same i.
  ASSERT_EQ(view->mesh()->vertices().size(), tri.vertices.size());
  for (std::size_t i = 0; i < tri.vertices.size(); ++i) {
    EXPECT_EQ(view->mesh()->vertices()[i], tri.vertices[i] + Vector3(0, 0.25f, 0)) << i;
  }
  EXPECT_EQ(view->mesh()->triangles(), tri.indices);
  EXPECT_TRUE(view->meshRenderer()->enabled());

  view->SetColor(1, 0, 0, 0.5f);
  EXPECT_EQ(view->meshRenderer()->sharedMaterial()->GetColor("_Color"), engine::Color(1, 0, 0, 0.5f));
  view->Hide();
  EXPECT_FALSE(view->meshRenderer()->enabled());

  // An empty mesh leaves the previous debug mesh in place.
  engine::NavMesh::RemoveAllNavMeshData();
  // tri was taken before the removal, so its size stands for the old debug mesh.
  view->Refresh();
  EXPECT_EQ(view->mesh()->vertices().size(), tri.vertices.size());
}

TEST_F(NavMeshDebugViewTest, AFailedMaterialLoadIsRetriedByTheNextShow) {
  NavMeshDebugRenderer* view = NavMeshDebugRenderer::Instance();
  view->Show("firstpkg/debug/missing.mat");
  Frames(3);
  EXPECT_TRUE(logs->Contains("[NavMeshDebugRenderer] 材质加载失败: firstpkg/debug/missing.mat"))
      << ::testing::PrintToString(logs->Messages());
  // Dropping the handle is what lets the next Show load again; while one is held, Show starts no
  // second load.
  EXPECT_EQ(view->materialHandle(), nullptr);
  view->Show(kMaterial);
  Frames(3);
  EXPECT_TRUE(view->materialReady());
}

TEST_F(NavMeshDebugViewTest, RopesFollowThePathReversedAndTheirPoints) {
  Bake();
  engine::Ref<Scenode> own = Scenode::Create("rope");
  own->SetPosition({5, 0.3f, 8});
  auto* line = own->AddComponent<engine::LineRenderer>();
  auto* rope = own->AddComponent<NavMeshRopeRenderer>();
  const Vector3 target(15, 0.0f, 8);
  rope->SetTarget(target);
  ASSERT_TRUE(rope->path().has_value());
  const std::vector<Vector3> path = *rope->path();
  ASSERT_GE(path.size(), 3u) << "round the wall";
  Step();
  std::vector<Vector3> expected{target};
  // The path's own first and last points are left out, as the node and the target take their
  // places: a path of 4 points gives target, path[2], path[1], node. The unsigned i would wrap on
  // an empty path, so the size check above has to come first.
  for (std::size_t i = path.size() - 2; i >= 1; --i) expected.push_back(path[i]);
  // The node stands at y 0.3, but its end of the rope is drawn at the target's height, 0.
  expected.push_back({5, 0, 8});
  EXPECT_EQ(Line(*line), expected);
  for (const Vector3& p : *rope->path()) EXPECT_EQ(p.y, 0.0f) << "flat at the target's height";

  // The ends follow the node between re-paths; a new target is re-pathed at once.
  own->SetPosition({6, 0, 8});
  Step();
  EXPECT_EQ(Line(*line).back(), Vector3(6, 0, 8));
  rope->SetTarget({7, 0, 2});
  ASSERT_TRUE(rope->path().has_value());
  Step();
  EXPECT_EQ(Line(*line).size(), 2u) << "a straight path draws the target and the node";
  rope->SetTarget({60, 0, 60});  // no mesh near the target: no path
  EXPECT_FALSE(rope->path().has_value());
  rope->Clear();
  EXPECT_EQ(line->positionCount(), 0);
  EXPECT_FALSE(line->enabled());

  engine::Ref<Scenode> art = Scenode::Create("art");
  engine::Ref<Scenode> hook = Scenode::Create("hook");
  hook->SetPosition({1, 2, 3});
  art->SetPosition({4, 5, 6});
  auto* artLine = art->AddComponent<engine::LineRenderer>();
  auto* hooked = art->AddComponent<RopeLineArt>();
  std::vector<Vector3> points{{1, 1, 1}, {2, 2, 2}};
  // The caller's vector is emptied before the first Step, so the line can only be right if the
  // rope holds its own copy.
  hooked->SetTarget(hook.Get(), points);
  points.clear();
  Step();
  // Order of the line: the hook, the middle points as given, then the rope's own node.
  EXPECT_EQ(Line(*artLine), (std::vector<Vector3>{{1, 2, 3}, {1, 1, 1}, {2, 2, 2}, {4, 5, 6}}));
  // This differs from NavMeshRopeRenderer, whose Clear empties and disables its line at once.
  hooked->Clear();
  Step();
  EXPECT_EQ(artLine->positionCount(), 4) << "a cleared rope keeps its last line";
}

}  // namespace
}  // namespace vg::island
