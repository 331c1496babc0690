// Camera maths against hand-computed values, frustum culling across the planes, culling masks,
// and the order cameras render in.

#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/GeometryUtility.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

class CameraTest : public test::EngineTest {
 protected:
  // Screen 1920x1080 (the runtime's default), camera at the origin looking along +Z.
  Camera& MakeCamera(Vector3 position = {0, 0, 0}, const Quaternion& rotation = Quaternion::identity) {
    // Each call adds another camera with the same name and tag, so a test can have several at
    // once. The reference returned outlives the local Ref because the scene holds the node.
    Ref<Scenode> node = Scenode::Create("Main Camera");
    node->SetTag("MainCamera");
    node->SetPosition(position);
    node->SetRotation(rotation);
    return *node->AddComponent<Camera>();
  }
  // Compares axis by axis, so a failure tells which coordinate is off. The default tolerance suits
  // both world units and pixels.
  static void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
  }
};

TEST_F(CameraTest, PerspectiveWorldToScreenMatchesHandComputedValues) {
  Camera& camera = MakeCamera();
  camera.SetFieldOfView(90.0f);  // tan(45°) = 1: a point at depth d spans ±d vertically
  ASSERT_EQ(Camera::main(), &camera);
  const float aspect = 1920.0f / 1080.0f;
  // The z of a screen point is its depth in front of the camera. For {-2, -1, 4}, y / depth is
  // -0.25, and a quarter of the half height of 540 is 135, so the screen y is 540 - 135 = 405.
  struct Case {
    Vector3 world;
    Vector3 screen;
  } cases[] = {
      {{0, 0, 10}, {960, 540, 10}},
      {{0, 5, 10}, {960, 540 + 270, 10}},            // half-way up: y = 0.75 of the height
      {{10, 0, 10}, {960 + 960 / aspect, 540, 10}},  // x over depth 1, divided by the aspect
      {{-2, -1, 4}, {960 - 480 / aspect, 405, 4}},
  };
  for (const Case& c : cases) {
    ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, c.world.ToString());
    // And back: the screen point at that depth is the world point.
    ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world, "back " + c.world.ToString());
  }
  // The viewport form, and a camera moved and turned: 90° about Y looks along +X.
  ExpectNear(camera.WorldToViewportPoint({0, 5, 10}), {0.5f, 0.75f, 10}, "viewport");
  Camera& turned = MakeCamera({1, 2, 3}, Quaternion::Euler(0, 90, 0));
  turned.SetFieldOfView(90.0f);
  ExpectNear(turned.WorldToScreenPoint({11, 2, 3}), {960, 540, 10}, "turned camera");
  // A camera that looks along +X has -Z on its right. Seen from {1, 2, 3} this point is 10 ahead
  // and 10 to the right, so it lands where {10, 0, 10} did for the first camera.
  ExpectNear(turned.WorldToScreenPoint({11, 2, -7}), {960 + 960 / aspect, 540, 10}, "its right");
}

TEST_F(CameraTest, ScreenRaysStartOnTheNearPlaneAndPassThroughThePixel) {
  Camera& camera = MakeCamera({0, 1, -10});
  camera.SetFieldOfView(90.0f);
  const float aspect = 1920.0f / 1080.0f;
  const Ray centre = camera.ScreenPointToRay({960, 540, 0});
  // 0.3 is the distance of the near plane, which this test leaves at its default.
  ExpectNear(centre.origin(), {0, 1, -10 + 0.3f}, "centre origin");
  ExpectNear(centre.direction(), {0, 0, 1}, "centre direction");
  // The top-right corner: direction (aspect, 1, 1) normalised.
  const Ray corner = camera.ScreenPointToRay({1920, 1080, 0});
  const Vector3 expected = Vector3(aspect, 1, 1).normalized();
  ExpectNear(corner.direction(), expected, "corner direction");
  // The direction is left unnormalised here on purpose of the sum: its z is 1, so scaling by 0.3
  // gives a point exactly 0.3 deep, on the near plane. The unit vector times 0.3 would stop short
  // of it.
  ExpectNear(corner.origin(), Vector3(0, 1, -10) + Vector3(aspect, 1, 1) * 0.3f, "corner origin");
  // A point along the ray projects back onto the same pixel.
  ExpectNear(camera.WorldToScreenPoint(corner.GetPoint(25.0f)),
             {1920, 1080, Vector3::Dot(corner.GetPoint(25.0f) - Vector3(0, 1, -10), Vector3(0, 0, 1))},
             "round trip", 0.05f);
}

TEST_F(CameraTest, OrthographicProjectionIsLinearAndRaysAreParallel) {
  Camera& camera = MakeCamera({0, 0, -5});
  camera.SetOrthographic(true);
  // The size is half the height of the view, so y = 5 is the top edge of the screen.
  camera.SetOrthographicSize(5.0f);  // 10 units high, 10*aspect wide
  const float halfWidth = 5.0f * 1920.0f / 1080.0f;
  // Depth counts from the camera at z = -5, so z = 20 is 25 deep.
  ExpectNear(camera.WorldToScreenPoint({0, 0, 20}), {960, 540, 25}, "centre");
  ExpectNear(camera.WorldToScreenPoint({halfWidth, 5, 1}), {1920, 1080, 6}, "corner");
  // Half of the half width to the left is a quarter of the screen, x = 480. The large depth of 105
  // does not pull the point towards the centre, as it would in perspective.
  ExpectNear(camera.WorldToScreenPoint({-halfWidth / 2, -2.5f, 100}), {480, 270, 105}, "quarter");
  // Screen (0, 0) is the bottom-left corner. The two pixels are far apart, so equal directions
  // show that the rays differ in origin alone.
  const Ray a = camera.ScreenPointToRay({0, 0, 0});
  const Ray b = camera.ScreenPointToRay({1920, 540, 0});
  ExpectNear(a.direction(), {0, 0, 1}, "parallel a");
  ExpectNear(b.direction(), {0, 0, 1}, "parallel b");
  ExpectNear(a.origin(), {-halfWidth, -5, -5 + 0.3f}, "ray a starts at the corner");
}

TEST_F(CameraTest, FrustumPlanesCullBoxesOnEachSide) {
  Camera& camera = MakeCamera();
  camera.SetFieldOfView(90.0f);
  camera.SetAspect(1.0f);
  camera.SetFarClipPlane(100.0f);
  // Taken after the lens is set up. With 90 degrees and an aspect of 1 the side planes lie at x =
  // ±z and y = ±z, which makes the cases easy to work out.
  const auto planes = camera.frustumPlanes();
  // The second vector of each box is its full size. "left, outside" spans x from -13.5 to -11.5
  // and z from 9 to 11; at z = 11 the plane is at x = -11, so the box misses it by half a unit.
  // "left, crossing" reaches x = -9.5 and is kept.
  struct Case {
    const char* what;
    Bounds box;
    bool visible;
  } cases[] = {
      {"in front", Bounds({0, 0, 10}, {1, 1, 1}), true},
      {"behind", Bounds({0, 0, -10}, {1, 1, 1}), false},
      {"beyond the far plane", Bounds({0, 0, 120}, {1, 1, 1}), false},
      {"crossing the far plane", Bounds({0, 0, 100}, {1, 1, 4}), true},
      {"before the near plane", Bounds({0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}), false},
      {"left, outside", Bounds({-12.5f, 0, 10}, {2, 2, 2}), false},
      {"left, crossing", Bounds({-10.5f, 0, 10}, {2, 2, 2}), true},
      {"right, outside", Bounds({12.5f, 0, 10}, {2, 2, 2}), false},
      {"above, outside", Bounds({0, 12.5f, 10}, {2, 2, 2}), false},
      {"below, crossing", Bounds({0, -10.9f, 10}, {2, 2, 2}), true},
      {"around the camera", Bounds({0, 0, 0}, {50, 50, 50}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, c.box), c.visible) << c.what;
  }
}

// Records changes of visibility, not frames, so a renderer that stays in view adds no further
// line.
struct VisibilityProbe final : Component, IVisibilityHandler {
  void OnBecameVisible() override { lines.push_back("visible"); }
  void OnBecameInvisible() override { lines.push_back("invisible"); }
  std::vector<std::string> lines;
};

TEST_F(CameraTest, RenderingCullsByFrustumAndLayerAndTellsVisibilityChanges) {
  Camera& camera = MakeCamera();
  // Every layer but 5 is drawn. "masked" stands at the same place as "seen", so its layer is the
  // one thing that can hide it.
  camera.SetCullingMask(~(1 << 5));
  auto mesh = Object::Create<Mesh>();
  mesh->SetVertices(std::vector<Vector3>{{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  mesh->SetTriangles(std::vector<int>{0, 1, 2}, 0);
  // The probe goes on the renderer's own node, as the visibility callbacks are expected there.
  auto make = [&](const char* name, Vector3 position, int layer) {
    Ref<Scenode> node = Scenode::Create(name);
    node->SetPosition(position);
    node->SetLayer(layer);
    node->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* renderer = node->AddComponent<MeshRenderer>();
    node->AddComponent<VisibilityProbe>();
    return renderer;
  };
  MeshRenderer* seen = make("seen", {0, 0, 5}, 0);
  MeshRenderer* behind = make("behind", {0, 0, -5}, 0);
  MeshRenderer* masked = make("masked", {0, 0, 5}, 5);
  Step();
  EXPECT_TRUE(seen->isVisible());
  EXPECT_FALSE(behind->isVisible());
  EXPECT_FALSE(masked->isVisible());
  const auto& visible = RenderWorld::Current().VisibleRenderers(camera);
  // Fatal on failure, since the next line reads the first element.
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible[0].Get(), seen);

  auto* probe = seen->GetComponent<VisibilityProbe>();
  // The two objects trade places, so one frame must report a loss for the first and a gain for the
  // second.
  seen->node()->SetPosition({0, 0, -5});
  behind->node()->SetPosition({0, 0, 5});
  Step();
  // The second frame changes nothing, and the logs below must show no repeated line for it.
  Step();
  EXPECT_EQ(probe->lines, (std::vector<std::string>{"visible", "invisible"}));
  EXPECT_EQ(behind->GetComponent<VisibilityProbe>()->lines, (std::vector<std::string>{"visible"}));
  seen->SetEnabled(false);
  // The "behind" object is still in front of this camera and enabled, so it can lose its
  // visibility just because no camera is left to see it.
  camera.SetEnabled(false);
  Step();
  EXPECT_EQ(behind->GetComponent<VisibilityProbe>()->lines,
            (std::vector<std::string>{"visible", "invisible"}))
      << "no camera renders: nothing is visible";
}

TEST_F(CameraTest, DrawOrderPutsOpaqueFirstThenSortsTransparentByLayerOrderAndDistance) {
  Camera& camera = MakeCamera();
  Ref<Material> opaque = Material::Create(Shader::Find("Unlit/Color"));
  Ref<Material> transparent = Material::Create(Shader::Find("Sprites/Default"));
  const int front = SortingLayer::Add("Front");
  Ref<Texture2D> atlas = Texture2D::Create(64, 64);
  Ref<Sprite> sprite = Sprite::Create(atlas, Rect(0, 0, 64, 64), Vector2(0.5f, 0.5f));
  // Every sprite lies on the camera's axis, so z alone sets its distance.
  auto make = [&](const char* name, float z, Ref<Material> material, int layer, int order) {
    Ref<Scenode> node = Scenode::Create(name);
    node->SetPosition({0, 0, z});
    auto* r = node->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetSharedMaterial(material);
    r->SetSortingLayerID(layer);
    r->SetSortingOrder(order);
    return r;
  };
  // The two opaque sprites sort by distance, nearest first: "near opaque" leads although its
  // sorting order of 9 is the higher one.
  make("far opaque", 20, opaque, 0, 0);
  make("near opaque", 5, opaque, 0, 9);
  // The sorting layer weighs more than the order within it, so this sprite comes last in spite of
  // its order of -5.
  make("front layer", 30, transparent, front, -5);
  make("order 2", 10, transparent, 0, 2);
  // Two transparent sprites with equal layer and order fall back to distance, farthest first: 40
  // is drawn before 8.
  make("order 1 far", 40, transparent, 0, 1);
  make("order 1 near", 8, transparent, 0, 1);
  Step();
  std::vector<std::string> names;
  for (Renderer* r : RenderWorld::Current().DrawOrder(camera)) names.push_back(r->node()->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"near opaque", "far opaque", "order 1 far", "order 1 near",
                                             "order 2", "front layer"}));
}

TEST_F(CameraTest, BaseCamerasRenderByDepthEachFollowedByItsOverlayStack) {
  Camera& back = MakeCamera();
  back.SetName("back");
  back.SetDepth(1);
  Camera& front = MakeCamera();
  front.SetName("front");
  // The lower depth renders first, so this camera comes before "back" although it was created
  // later.
  front.SetDepth(-1);
  Camera& ui = MakeCamera();
  ui.SetName("ui");
  ui.SetRenderType(CameraRenderType::Overlay);
  // An overlay that belongs to no stack is not rendered, but it still counts among all the cameras
  // below.
  Camera& orphan = MakeCamera();
  orphan.SetName("orphan overlay");
  orphan.SetRenderType(CameraRenderType::Overlay);
  // An overlay renders straight after the base camera that lists it, which puts "ui" between
  // "front" and "back".
  front.cameraStack().emplace_back(&ui);

  std::vector<std::string> order;
  RenderPipelineManager::beginCameraRendering().Add(
      [&](ScriptableRenderContext&, Camera& camera) { order.push_back(camera.GetName()); });
  // Throws for every camera after the first handler has noted it. The frame must go on, so three
  // cameras rendered leave three log entries.
  RenderPipelineManager::beginCameraRendering().Add(
      [&](ScriptableRenderContext&, Camera&) { throw std::runtime_error("handler failed"); });
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"front", "ui", "back"}));
  EXPECT_EQ(logs->Count("handler failed"), 3) << "each camera's call is guarded";
  // The current camera is set during rendering alone and is null again once the frame is over.
  EXPECT_EQ(Camera::current(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 4);
}

// These conversions are static and need no running engine, so the test does without the fixture.
TEST(CameraLensTest, FocalLengthAndFieldOfViewConvertBothWays) {
  // A 36 mm sensor behind an 18 mm lens sees 2 * atan(1) = 90 degrees.
  EXPECT_NEAR(Camera::FocalLengthToFieldOfView(18.0f, 36.0f), 90.0f, 1e-4f);
  EXPECT_NEAR(Camera::FieldOfViewToFocalLength(90.0f, 36.0f), 18.0f, 1e-4f);
  // Half of 100 over tan(30 degrees) is 50 times the root of 3, about 86.6.
  EXPECT_NEAR(Camera::FieldOfViewToFocalLength(60.0f, 100.0f), 50.0f * std::sqrt(3.0f), 1e-3f);
  // The values reach close to 0 and 180 degrees, where the tangent of the half angle gets very
  // small or very large.
  for (float fov : {1.0f, 30.0f, 51.0f, 120.0f, 179.0f}) {
    const float focal = Camera::FieldOfViewToFocalLength(fov, 100.0f);
    EXPECT_NEAR(Camera::FocalLengthToFieldOfView(focal, 100.0f), fov, 1e-3f) << fov;
  }
  // A narrower sensor with the same lens: the vertical angle of a wide view.
  const float focal = Camera::FieldOfViewToFocalLength(51.0f, 100.0f);
  const float vertical = Camera::FocalLengthToFieldOfView(focal, 100.0f * 1080.0f / 1920.0f);
  // The tangent of the half angle scales with the sensor, not the angle itself: 51 degrees become
  // about 30.0, where plain scaling by 1080 / 1920 would give 28.7.
  const float expected = 2.0f * std::atan(std::tan(51.0f * 0.5f * Mathf::Deg2Rad) * 1080.0f / 1920.0f) * Mathf::Rad2Deg;
  EXPECT_NEAR(vertical, expected, 1e-3f);
}

}  // namespace
}  // namespace vg::engine
