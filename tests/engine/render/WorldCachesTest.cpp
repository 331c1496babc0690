// What the world keeps between frames against what it would work out afresh: the cameras' matrices
// and conversions after each kind of change, the renderers' world boxes after their node, a parent,
// a mesh, a filter or a sprite changed, and the visible lists culled from the kept rows.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// What a camera answers, gathered to compare two cameras exactly.
struct CameraAnswers {
  Matrix4x4 view, projection, viewProjection, cameraToWorld;
  std::array<Plane, 6> planes;
  Rect pixels;
  // The lists run in parallel by probe: screen and viewport have one entry for each world point
  // asked, world and rays one for each screen point.
  std::vector<Vector3> screen, viewport, world;
  std::vector<Ray> rays;
};

CameraAnswers Ask(const Camera& camera) {
  CameraAnswers a;
  a.view = camera.worldToCameraMatrix();
  a.projection = camera.projectionMatrix();
  a.viewProjection = camera.worldToProjectionMatrix();
  a.cameraToWorld = camera.cameraToWorldMatrix();
  a.planes = camera.frustumPlanes();
  a.pixels = camera.pixelRect();
  // The points lie ahead, to the side, far off and, in the camera's starting pose, behind it,
  // where the perspective divide has a negative depth.
  for (const Vector3 p : {Vector3(0, 0, 10), Vector3(3, -2, 7), Vector3(-40, 25, 90), Vector3(1, 1, -5)}) {
    a.screen.push_back(camera.WorldToScreenPoint(p));
    a.viewport.push_back(camera.WorldToViewportPoint(p));
  }
  // The z of a screen point is its distance from the camera, which ScreenToWorldPoint needs to
  // choose one point on the ray.
  for (const Vector3 s : {Vector3(100, 200, 5), Vector3(960, 540, 20)}) {
    a.world.push_back(camera.ScreenToWorldPoint(s));
    a.rays.push_back(camera.ScreenPointToRay(s));
  }
  return a;
}

bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
  // The loop walks the sixteen floats in memory order from m00, so it depends on the matrix
  // holding nothing but those floats. A NaN differs from itself, so a matrix containing one is
  // reported as different.
  const float* x = &a.m00;
  const float* y = &b.m00;
  for (int i = 0; i < 16; ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}

// Compares without tolerance on purpose: a kept value has to be the very float that a fresh
// calculation gives, not one close to it.
bool SameVector(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Exact equality of everything asked (the kept path must give the same floats as the fresh one).
std::string Difference(const CameraAnswers& a, const CameraAnswers& b) {
  // The matrices come first and the values derived from them later, so the name returned points
  // near the cause: a stale view matrix is reported as such and not as a wrong ray. An empty
  // string means no difference.
  if (!SameMatrix(a.view, b.view)) return "view";
  if (!SameMatrix(a.projection, b.projection)) return "projection";
  if (!SameMatrix(a.viewProjection, b.viewProjection)) return "view-projection";
  if (!SameMatrix(a.cameraToWorld, b.cameraToWorld)) return "camera-to-world";
  for (std::size_t i = 0; i < a.planes.size(); ++i) {
    if (!SameVector(a.planes[i].normal, b.planes[i].normal) || a.planes[i].distance != b.planes[i].distance) {
      return "plane " + std::to_string(i);
    }
  }
  if (a.pixels.x != b.pixels.x || a.pixels.y != b.pixels.y || a.pixels.width != b.pixels.width ||
      a.pixels.height != b.pixels.height) {
    return "pixel rect";
  }
  for (std::size_t i = 0; i < a.screen.size(); ++i) {
    if (!SameVector(a.screen[i], b.screen[i])) return "screen point " + std::to_string(i);
    if (!SameVector(a.viewport[i], b.viewport[i])) return "viewport point " + std::to_string(i);
  }
  for (std::size_t i = 0; i < a.world.size(); ++i) {
    if (!SameVector(a.world[i], b.world[i])) return "world point " + std::to_string(i);
    if (!SameVector(a.rays[i].origin(), b.rays[i].origin()) ||
        !SameVector(a.rays[i].direction(), b.rays[i].direction())) {
      return "ray " + std::to_string(i);
    }
  }
  return {};
}

// The fixture's cameras sit under a rig node, so that a test can change a camera's world pose
// without touching the camera's own node.
class WorldCachesTest : public test::EngineTest {
 protected:
  // A camera under a parent node, so that the parent's moves reach it.
  Camera& MakeCamera() {
    Ref<Scenode> parent = Scenode::Create("Rig");
    parent->SetPosition({1, 2, -3});
    Ref<Scenode> node = Scenode::Create("Camera", parent.Get());
    node->SetLocalPosition({0.5f, 0, 0});
    node->SetLocalRotation(Quaternion::Euler(5, 10, 0));
    // The Refs end here, but the nodes live on in the runtime, so the reference stays valid until
    // the rig is destroyed.
    return *node->AddComponent<Camera>();
  }
};

TEST_F(WorldCachesTest, CameraAnswersEqualAFreshCameraAfterEachChange) {
  // Only described, not allocated with Create(), so its descriptor can still be changed by the
  // resize case below.
  Ref<RenderTexture> target = RenderTexture::Create(640, 480);
  struct Case {
    const char* what;
    std::function<void(Camera&)> change;  // applied to both cameras
    // A shared change acts on the screen or on the target texture, not on the camera passed in.
    // Applying it once is enough for both cameras, and it stays in force for the later cases.
    bool shared = false;                  // changes what both cameras see (applied once)
  } cases[] = {
      {"field of view", [](Camera& c) { c.SetFieldOfView(35); }},
      {"near plane", [](Camera& c) { c.SetNearClipPlane(2.5f); }},
      {"far plane", [](Camera& c) { c.SetFarClipPlane(80); }},
      {"orthographic", [](Camera& c) { c.SetOrthographic(true); }},
      {"orthographic size", [](Camera& c) { c.SetOrthographicSize(12); }},
      {"aspect set", [](Camera& c) { c.SetAspect(0.5f); }},
      {"aspect reset", [](Camera& c) { c.ResetAspect(); }},
      {"rect", [](Camera& c) { c.SetRect(Rect(0.25f, 0, 0.5f, 0.75f)); }},
      {"position", [](Camera& c) { c.node()->SetPosition({4, -1, 2}); }},
      {"rotation", [](Camera& c) { c.node()->SetRotation(Quaternion::Euler(0, 60, 15)); }},
      {"parent moved", [](Camera& c) { c.node()->parent()->SetPosition({-7, 3, 1}); }},
      {"parent turned", [](Camera& c) { c.node()->parent()->SetRotation(Quaternion::Euler(0, -30, 0)); }},
      {"custom projection set",
       [](Camera& c) { c.SetProjectionMatrix(Matrix4x4::Perspective(20, 2.0f, 1, 50)); }},
      {"custom projection reset", [](Camera& c) { c.ResetProjectionMatrix(); }},
      {"custom view set",
       [](Camera& c) { c.SetWorldToCameraMatrix(Matrix4x4::TRS({0, 0, 5}, Quaternion::identity, Vector3::one)); }},
      {"custom view reset", [](Camera& c) { c.ResetWorldToCameraMatrix(); }},
      {"target texture set", [&](Camera& c) { c.SetTargetTexture(target); }},
      {"target texture resized", [&](Camera&) { target->SetDescriptor(RenderTextureDescriptor(320, 400)); }, true},
      {"target texture cleared", [](Camera& c) { c.SetTargetTexture(nullptr); }},
      {"screen resized", [](Camera&) { Screen::SetResolution(1280, 1024); }, true},
      {"screen turned", [](Camera&) { Screen::SetResolution(1024, 1280); }, true},
  };
  // This one camera goes through the whole list, so the changes pile up on it. Each set is
  // followed later by its reset, which must also drop what was kept.
  Camera& kept = MakeCamera();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // `kept` answered before the change (its matrices are kept); `fresh` first answers after it.
    Camera& fresh = MakeCamera();
    // The new camera catches up by replaying the earlier changes without being asked anything in
    // between, so it has no old answers to keep. For the "rect" case it replays seven changes,
    // from the field of view to the aspect reset.
    for (const Case& earlier : cases) {
      // Cases are told apart by address, so both loops must go by reference; copies would never
      // match and the replay would run past the current case.
      if (&earlier == &c) break;
      if (!earlier.shared) earlier.change(fresh);
    }
    // Asking here is what fills the kept matrices that the change must then invalidate; the
    // answers also serve as the comparison for the check that something changed.
    const CameraAnswers before = Ask(kept);
    c.change(kept);
    if (!c.shared) c.change(fresh);
    const CameraAnswers after = Ask(kept);
    // The change matters, so a kept answer that missed it shows.
    EXPECT_NE(Difference(before, after), "") << "the change did not change the answers";
    EXPECT_EQ(Difference(after, Ask(fresh)), "");
    // Destroying the rig takes the camera with it, so rounds do not leave cameras behind. The kept
    // camera has its own rig and is not affected.
    Object::DestroyImmediate(fresh.node()->parent());
  }
}

// The plain path: every renderer's box worked out from its node's matrix, then the plane test.
std::set<const Renderer*> PlainVisible(const Camera& camera) {
  std::set<const Renderer*> out;
  // The planes are worked out here from the two matrices and not taken from frustumPlanes(), so
  // the reference does not lean on the camera's kept planes.
  const std::array<Plane, 6> planes = GeometryUtility::CalculateFrustumPlanes(
      camera.projectionMatrix() * camera.worldToCameraMatrix());
  for (const Renderer* r : RenderWorld::Current().renderers()) {
    if (!r->isActiveAndEnabled() || !camera.CullsLayer(r->node()->layer())) continue;
    // localBounds is asked anew and transformed by the node's current matrix, which avoids the
    // world box that bounds() may have kept.
    const Bounds box = GeometryUtility::TransformBounds(r->node()->localToWorldMatrix(), r->localBounds());
    if (GeometryUtility::TestPlanesAABB(planes, box)) out.insert(r);
  }
  return out;
}

std::set<const Renderer*> WorldVisible(const Camera& camera) {
  // A set drops the order of the visible list, so only its members are compared.
  std::set<const Renderer*> out;
  for (const Ref<Renderer>& r : RenderWorld::Current().VisibleRenderers(camera)) out.insert(r.Get());
  return out;
}

void ExpectBoundsArePlain(const std::string& what) {
  // Every registered renderer is checked, also the disabled and invisible ones, because their
  // boxes must be right when they come back.
  for (const Renderer* r : RenderWorld::Current().renderers()) {
    const Bounds plain = GeometryUtility::TransformBounds(r->node()->localToWorldMatrix(), r->localBounds());
    const Bounds kept = r->bounds();
    EXPECT_TRUE(SameVector(kept.center, plain.center) && SameVector(kept.extents, plain.extents))
        << what << ": " << r->node()->GetName();
  }
}

Ref<Mesh> BoxMesh(float half) {
  Ref<Mesh> mesh = Object::Create<Mesh>();
  // The first two vertices are opposite corners and set the box, 2 x half on each side around the
  // origin. The third only completes a triangle; nothing here depends on the shape.
  mesh->SetVertices(std::vector<Vector3>{{-half, -half, -half}, {half, half, half}, {half, -half, half}});
  mesh->SetTriangles(std::vector<int>{0, 1, 2}, 0);
  return mesh;
}

TEST_F(WorldCachesTest, VisibleRenderersFollowEachChangeAsThePlainPathDoes) {
  Ref<Scenode> eye = Scenode::Create("Eye");
  Camera& camera = *eye->AddComponent<Camera>();  // at the origin, looking along +Z
  // Every layer but 5 is drawn, so moving a node to layer 5 hides it from this camera without
  // disabling anything.
  camera.SetCullingMask(~(1 << 5));
  Ref<Mesh> small = BoxMesh(0.5f);
  // Equal to the small mesh but a separate object: the cases that change its bounds and vertices
  // must affect only the renderer beside the view.
  Ref<Mesh> shared = BoxMesh(0.5f);
  auto meshAt = [&](const char* name, Vector3 position, Ref<Mesh> mesh, Scenode* parent = nullptr) {
    Ref<Scenode> node = Scenode::Create(name, parent);
    // The position is set after the parent is given and is in world space. It becomes a local
    // offset when the parent later moves.
    node->SetPosition(position);
    node->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    return node->AddComponent<MeshRenderer>();
  };
  MeshRenderer* front = meshAt("front", {0, 0, 10}, small);
  MeshRenderer* beside = meshAt("beside", {30, 0, 10}, shared);  // outside, until its mesh grows
  Ref<Scenode> parent = Scenode::Create("parent");
  MeshRenderer* child = meshAt("child", {2, 1, 20}, small, parent.Get());
  Ref<Scenode> late = Scenode::Create("late filter");  // its filter comes after the renderer
  late->SetPosition({0, 40, 10});
  late->AddComponent<MeshRenderer>();
  Ref<Texture2D> atlas = Texture2D::Create(128, 128);
  Ref<Scenode> icon = Scenode::Create("icon");  // 1x1, left of its pivot, across the right edge
  // The sprite covers x = 9.5 to 10.5, and the edge of the view lies between. Narrowed to 0.2 it
  // covers only 10.3 to 10.5 and is out; drawn simple it is back to full width and in; flipped
  // about its pivot it covers 10.5 to 11.5 and is out again.
  icon->SetPosition({10.5f, 0, 10});
  auto* sprite = icon->AddComponent<SpriteRenderer>();
  sprite->SetSprite(Sprite::Create(atlas, Rect(0, 0, 100, 100), Vector2(1, 0.5f), 100.0f));
  sprite->SetDrawMode(SpriteDrawMode::Sliced);
  // The node stays at the origin, where its matrix is the identity. The line's points are in world
  // space, so only there does transforming its box by the node's matrix give the same box.
  Ref<Scenode> lineNode = Scenode::Create("line");
  auto* line = lineNode->AddComponent<LineRenderer>();
  line->SetPositions(std::vector<Vector3>{{0, 50, 10}, {1, 50, 10}});
  Ref<Scenode> skinnedNode = Scenode::Create("skinned");
  skinnedNode->SetPosition({0, -30, 10});
  auto* skinned = skinnedNode->AddComponent<SkinnedMeshRenderer>();
  skinned->SetLocalBounds(Bounds({0, 0, 0}, {1, 1, 1}));
  // Behind the camera: a node put under it without keeping its world pose leaves the view.
  Ref<Scenode> behind = Scenode::Create("behind");
  // Once adopted here with its local pose kept, the renderer at z = 15 ends up at -100 + 15 = -85.
  behind->SetPosition({0, 0, -100});
  MeshRenderer* adopted = meshAt("adopted", {0, 0, 15}, small);
  // Two renderers of one hierarchy, the top one moved.
  MeshRenderer* top = meshAt("pair top", {-3, 0, 12}, small);
  meshAt("pair bottom", {-3, 1, 12}, small, top->node());
  // Renderers below a node whose layer or activity changes.
  Ref<Scenode> group = Scenode::Create("group");
  meshAt("grouped", {4, 0, 14}, small, group.Get());
  Ref<Scenode> shelf = Scenode::Create("shelf");
  meshAt("shelved", {-4, 0, 14}, small, shelf.Get());
  MeshRenderer* doomed = meshAt("doomed", {-1, -1, 8}, small);
  // A renderer added by a handler during the frame, before its camera culls.
  bool addDuringFrame = false;
  // The handler stays registered for the whole test and runs in every frame, so a flag arms it for
  // one case only.
  RenderPipelineManager::beginCameraRendering().Add([&](ScriptableRenderContext&, Camera&) {
    if (!addDuringFrame) return;
    // Cleared before the node is added, so the second frame of that case does not add another one
    // and its list can be compared with the first.
    addDuringFrame = false;
    meshAt("added during the frame", {1, -1, 9}, small);
  });

  // The cases run in order on one scene and depend on it: the filter whose mesh is destroyed was
  // added one case earlier, and the disabled renderer had just been brought into view. Each must
  // change what is visible at its point in the list.
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"renderer moved out", [&] { front->node()->SetPosition({0, 0, -10}); }},
      {"parent moved out, the child follows", [&] { parent->SetPosition({0, 0, -50}); }},
      {"shared mesh grew into view", [&] { shared->SetBounds(Bounds({0, 0, 0}, {50, 1, 1})); }},
      {"mesh shrank by its vertices", [&] { shared->SetVertices(std::vector<Vector3>{{0, 0, 0}}); shared->RecalculateBounds(); }},
      {"filter given a larger mesh", [&] { beside->GetComponent<MeshFilter>()->SetSharedMesh(BoxMesh(40)); }},
      {"filter added after the renderer", [&] { late->AddComponent<MeshFilter>()->SetSharedMesh(BoxMesh(45)); }},
      {"filter's mesh destroyed", [&] { Object::DestroyImmediate(late->GetComponent<MeshFilter>()->sharedMesh().Get()); }},
      {"sliced sprite narrowed out of view", [&] { sprite->SetSize({0.2f, 1}); }},
      {"sprite drawn simple", [&] { sprite->SetDrawMode(SpriteDrawMode::Simple); }},
      {"sprite flipped", [&] { sprite->SetFlipX(true); }},
      {"line points moved (no report)", [&] { line->SetPosition(0, {0, 0, 12}); }},
      {"skinned local bounds", [&] { skinned->SetLocalBounds(Bounds({0, 30, 0}, {1, 1, 1})); }},
      {"renderer disabled", [&] { skinned->SetEnabled(false); }},
      {"node deactivated", [&] { beside->node()->SetActive(false); }},
      {"node reactivated", [&] { beside->node()->SetActive(true); }},
      {"layer the camera does not draw", [&] { beside->node()->SetLayer(5); }},
      {"reparented under a node behind the camera", [&] { adopted->node()->SetParent(behind.Get(), false); }},
      {"the top of two renderers' hierarchy moved", [&] { top->node()->SetPosition({-3, 0, -40}); }},
      {"a parent's layer set for its subtree", [&] { group->SetLayerRecursively(5); }},
      {"a parent deactivated", [&] { shelf->SetActive(false); }},
      {"moved, then destroyed before the frame", [&] {
         doomed->node()->SetPosition({1, 1, 9});
         // The move leaves a pending change for a node that no longer exists when the frame comes
         // to handle it. The renderer was in view before, so its loss shows in the list.
         Object::DestroyImmediate(doomed->node());
       }},
      {"a new renderer's row taken over by the last one", [&] {
         meshAt("newcomer", {2, 2, 11}, small);
         // Only the component goes; its node stays. It was already out of view, so the newcomer
         // alone accounts for the change in the visible list.
         Object::DestroyImmediate(adopted);
       }},
      {"renderer added during the frame", [&] { addDuringFrame = true; }},
      {"camera turned", [&] { eye->SetRotation(Quaternion::Euler(0, 180, 0)); }},
      {"camera field of view", [&] { eye->SetRotation(Quaternion::identity); camera.SetFieldOfView(10); }},
      {"screen widened", [] { Screen::SetResolution(4000, 100); }},
      {"renderer destroyed, another added", [&] {
         Object::DestroyImmediate(line->node());
         meshAt("new", {0, 0, 30}, small);
       }},
  };
  // A first frame and comparison with nothing changed, so that a failure below belongs to its case
  // and not to the setup.
  Step();
  ASSERT_EQ(WorldVisible(camera), PlainVisible(camera));
  for (const Case& c : cases) {
    // The set may hold pointers to renderers that the change destroys. They are only compared as
    // addresses, never followed.
    const std::set<const Renderer*> before = PlainVisible(camera);
    c.change();
    // Asked before the frame, so bounds() has to notice the change by itself and cannot wait for
    // the world's update.
    ExpectBoundsArePlain(c.what);
    Step();
    // Worked out after the frame, since one case adds its renderer while the frame is running.
    const std::set<const Renderer*> plain = PlainVisible(camera);
    EXPECT_NE(plain, before) << c.what << ": the change did not change what is visible";
    EXPECT_EQ(WorldVisible(camera), plain) << c.what;
    for (const Renderer* r : RenderWorld::Current().renderers()) {
      EXPECT_EQ(r->isVisible(), plain.count(r) == 1) << c.what << ": " << r->node()->GetName();
    }
    // A frame with no change keeps the list.
    Step();
    EXPECT_EQ(WorldVisible(camera), plain) << c.what << ", a frame later";
  }
  // The child began at z = 20 and its parent moved from 0 to -50, so it ends at -30, behind a
  // camera that looks along +Z again.
  EXPECT_EQ(child->isVisible(), false);
}

// The world goes before the objects at shutdown: the nodes it watched, queued or not, are
// destroyed afterwards and must not reach the list it watched them with.
TEST_F(WorldCachesTest, NodesDestroyedAfterTheWorldAtShutdownDoNotReachIt) {
  Ref<Scenode> eye = Scenode::Create("Eye");
  eye->AddComponent<Camera>();
  Ref<Scenode> parent = Scenode::Create("parent");
  Ref<Scenode> queued = Scenode::Create("queued", parent.Get());
  Ref<Scenode> idle = Scenode::Create("idle");
  for (Scenode* node : {queued.Get(), idle.Get()}) {
    node->SetPosition({0, 0, 10});
    node->AddComponent<SkinnedMeshRenderer>()->SetLocalBounds(Bounds({0, 0, 0}, {1, 1, 1}));
  }
  // The frame lets the world take in the nodes and start watching them; without it the shutdown
  // would have nothing to test.
  Step();
  // Moving the parent after the frame leaves the child with a change no frame has handled, while
  // the idle node has none. Both states then meet the shutdown.
  parent->SetPosition({1, 0, 0});
  ShutDownRuntime();
  // The Refs outlive the runtime and read as null, which shows that the nodes were really
  // destroyed.
  EXPECT_EQ(queued.Get(), nullptr);
  EXPECT_EQ(idle.Get(), nullptr);
}

TEST_F(WorldCachesTest, CullingOfTheKeptRowsMatchesThePlaneTestOnRandomScenes) {
  // The seed is fixed, so a failing scene comes up again when the same build is run again.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> across(-60.0f, 60.0f), size(0.0f, 6.0f), angle(-180.0f, 180.0f);
  for (int i = 0; i < 400; ++i) {
    Ref<Scenode> node = Scenode::Create("box");
    node->SetPosition({across(random), across(random), across(random)});
    node->SetRotation(Quaternion::Euler(angle(random), angle(random), 0));
    // The added 0.1 keeps the scale above zero, while the local boxes below may be almost flat.
    // Uneven scale with rotation makes the world box differ from the local one in every axis.
    node->SetLocalScale({size(random) + 0.1f, 1, 1});
    auto* skinned = node->AddComponent<SkinnedMeshRenderer>();
    skinned->SetLocalBounds(Bounds({0, 0, 0}, {size(random), size(random), size(random)}));
  }
  Ref<Scenode> eye = Scenode::Create("Eye");
  Camera& camera = *eye->AddComponent<Camera>();
  struct Pose {
    Vector3 position;
    Vector3 euler;
    bool orthographic;
  } poses[] = {
      {{0, 0, -80}, {0, 0, 0}, false},  {{0, 0, 0}, {0, 90, 0}, false},  {{10, 70, 0}, {90, 0, 0}, false},
      {{0, 0, -80}, {0, 0, 0}, true},   {{-20, 5, 30}, {15, -140, 30}, true},
  };
  for (const Pose& pose : poses) {
    eye->SetPosition(pose.position);
    eye->SetEulerAngles(pose.euler);
    camera.SetOrthographic(pose.orthographic);
    // Set for every pose, though it matters only in the orthographic ones.
    camera.SetOrthographicSize(25);
    Step();
    const std::set<const Renderer*> plain = PlainVisible(camera);
    // Two empty sets would also be equal, so the pose must show a fair number of boxes for the
    // comparison to mean anything.
    EXPECT_GT(plain.size(), 10u);
    EXPECT_EQ(WorldVisible(camera), plain) << pose.position.ToString();
    // The visibility notices reach every row, past the first groups of rows too.
    for (const Renderer* r : RenderWorld::Current().renderers()) {
      EXPECT_EQ(r->isVisible(), plain.count(r) == 1) << pose.position.ToString();
    }
  }
  // The layer and enabled filter is part of the same pass: every layer, some rows disabled, masks
  // that keep none, some or all.
  std::uniform_int_distribution<int> layers(0, 31);
  int index = 0;
  for (Renderer* r : RenderWorld::Current().renderers()) {
    r->node()->SetLayer(layers(random));
    // Every seventh row is disabled, 57 of the 400, spread through the list and not gathered at
    // one end.
    if (++index % 7 == 0) r->SetEnabled(false);
  }
  // Removals leave a row count that is not a round number, rows moved into removed ones.
  std::vector<Renderer*> doomed;
  // Indices 0, 13, ... 390 are 31 renderers and the last row, 399, is not among them, so 32 go and
  // 368 remain. They are gathered first because destroying changes the list being walked.
  for (std::size_t i = 0; i < RenderWorld::Current().renderers().size(); i += 13) {
    doomed.push_back(RenderWorld::Current().renderers()[i]);
  }
  // The last row is a case of its own: there is no later row to move into its place.
  doomed.push_back(RenderWorld::Current().renderers().back());
  for (Renderer* r : doomed) Object::DestroyImmediate(r);
  // Back at the first position, with every box ahead of the camera; the projection is still
  // orthographic from the last pose.
  eye->SetPosition({0, 0, -80});
  eye->SetEulerAngles({0, 0, 0});
  // -1 keeps all 32 layers and 0 none, where both sets must be empty. 0x0F0F0F0F keeps alternate
  // groups of four layers, and 0x80000001 keeps layers 0 and 31, the latter being the sign bit of
  // the int.
  for (const int mask : {-1, 0, 0x0F0F0F0F, static_cast<int>(0x80000001u)}) {
    camera.SetCullingMask(mask);
    Step();
    EXPECT_EQ(WorldVisible(camera), PlainVisible(camera)) << "mask " << mask;
  }
}

}  // namespace
}  // namespace vg::engine
