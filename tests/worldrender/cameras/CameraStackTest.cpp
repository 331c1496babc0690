// The culling mask owner (disabled draws nothing, single layers shown and hidden) and the
// attachments that put overlay cameras into the main camera's stack.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "support/EngineTest.h"
#include "worldrender/cameras/CameraAttachments.h"
#include "worldrender/cameras/CameraExtensions.h"
#include "worldrender/cameras/CullingMaskManager.h"

namespace vg::worldrender {
namespace {

using engine::Camera;
using engine::Ref;
using engine::Scenode;

// Fixture with one camera tagged as the main camera. Overlay cameras made by the tests join its
// stack, either directly or through an attachment component, and the order is then checked by node
// name.
class CameraStackTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    mainNode = Scenode::Create("Main Camera");
    mainNode->SetTag("MainCamera");
    main = mainNode->AddComponent<Camera>();
  }
  Camera* MakeCamera(const char* name) {
    // The nodes list holds a reference to each node made here, because the function hands out only
    // a plain pointer to the camera.
    nodes.push_back(Scenode::Create(name));
    Camera* camera = nodes.back()->AddComponent<Camera>();
    camera->SetRenderType(engine::CameraRenderType::Overlay);
    return camera;
  }
  // Names in stack order. Every entry is dereferenced, so a destroyed camera must already have
  // left the stack when this is called.
  std::vector<std::string> StackNames() const {
    std::vector<std::string> names;
    for (const Ref<Camera>& c : main->cameraStack()) names.push_back(c->node()->GetName());
    return names;
  }

  Ref<Scenode> mainNode;
  Camera* main = nullptr;
  std::vector<Ref<Scenode>> nodes;
};

TEST_F(CameraStackTest, ADisabledManagerDrawsNothingAndReEnablingRestoresLaterWrites) {
  auto* manager = mainNode->AddComponent<CullingMaskManager>();
  // -1 has all 32 bits set, so a new manager leaves every layer visible.
  EXPECT_EQ(main->cullingMask(), -1);
  manager->SetEnabled(false);
  EXPECT_EQ(main->cullingMask(), 0);
  // Bits 0, 1 and 3. The manager keeps the value while the camera's own mask stays 0, and enabling
  // it copies the value over.
  manager->SetLayerMask(0b1011);
  EXPECT_EQ(main->cullingMask(), 0) << "stored, not drawn, while disabled";
  manager->SetEnabled(true);
  EXPECT_EQ(main->cullingMask(), 0b1011);
  EXPECT_EQ(manager->camera(), main);
}

TEST_F(CameraStackTest, LayerIdsWrapModulo32) {
  struct Case {
    std::vector<int> ids;
    bool hide;
    int start;
    int expected;
  };
  // Hiding clears bits and showing sets them. 33 becomes bit 1, and 36 falls on bit 4 together
  // with 4, so {0, 4, 36} gives 0b10001. A negative id wraps as well: -1 becomes 31, the sign bit,
  // which is why that value needs a cast to int. An empty list changes nothing.
  const Case cases[] = {
      {{33}, true, -1, ~0b10},
      {{33}, false, 0, 0b10},
      {{0, 4, 36}, false, 0, 0b10001},
      {{31}, true, -1, 0x7fffffff},
      {{-1}, false, 0, static_cast<int>(0x80000000u)},
      {{}, true, 0b110, 0b110},
  };
  auto* manager = mainNode->AddComponent<CullingMaskManager>();
  for (const Case& c : cases) {
    // All cases share one manager, so each sets its own starting mask before the update.
    manager->SetLayerMask(c.start);
    manager->UpdateCullingMask(c.ids, c.hide);
    EXPECT_EQ(manager->LayerMask(), c.expected);
    EXPECT_EQ(main->cullingMask(), c.expected);
  }
}

TEST_F(CameraStackTest, AnOverlayEnabledTwiceIsStackedOnceAndLeavesWhenDisabled) {
  Camera* ui = MakeCamera("UICamera");
  auto* attachment = ui->node()->AddComponent<CameraChildAttachment>();
  // Adding the component has already attached the camera. It is then switched off and on twice,
  // once through the component and once through its node, and must still be stacked only once.
  attachment->SetEnabled(false);
  attachment->SetEnabled(true);
  ui->node()->SetActive(false);
  ui->node()->SetActive(true);
  MakeCamera("Other")->node()->AddComponent<CameraChildAttachment>();
  // Other was attached later yet comes first: without an index set, an attachment goes to the
  // front.
  EXPECT_EQ(StackNames(), (std::vector<std::string>{"Other", "UICamera"}));
  EXPECT_EQ(attachment->attachedCamera(), main);
  attachment->SetEnabled(false);
  EXPECT_EQ(StackNames(), (std::vector<std::string>{"Other"}));
}

TEST_F(CameraStackTest, IndicesOutsideTheStackAppendOrGoFirstWithAWarning) {
  struct Case {
    int index;
    std::vector<std::string> stack;
    bool warned;
  };
  // Two cameras are stacked, so 0 to 2 are valid and 2 means the end without a warning. 9 is
  // treated as the end and -2 as the front, both with a warning.
  const Case cases[] = {
      {9, {"A", "B", "New"}, true},
      {2, {"A", "B", "New"}, false},
      {1, {"A", "New", "B"}, false},
      {-2, {"New", "A", "B"}, true},
  };
  // A and B are placed in the stack directly, without attachments, so nothing takes them out
  // between the cases.
  main->cameraStack() = {Ref<Camera>(MakeCamera("A")), Ref<Camera>(MakeCamera("B"))};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    logs->Clear();
    Camera* added = MakeCamera("New");
    auto* attachment = added->node()->AddComponent<CameraChildAttachment>();
    // The component attaches as soon as it is added. Switching it off takes the camera out again,
    // so that the index set next decides where it goes in.
    attachment->SetEnabled(false);
    attachment->SetIndex(c.index);
    attachment->SetEnabled(true);
    EXPECT_EQ(StackNames(), c.stack);
    EXPECT_EQ(logs->Contains("CameraChildAttachment"), c.warned);
    // Destroying the node at once also removes New from the stack, which the next case needs in
    // order to start from A and B alone.
    engine::Object::DestroyImmediate(added->node());
  }
}

TEST_F(CameraStackTest, BeforeAttachmentGoesInFrontOfItsNamedCameraUnderAWorldCanvas) {
  main->cameraStack() = {Ref<Camera>(MakeCamera("A")), Ref<Camera>(MakeCamera("Target"))};
  nodes.push_back(Scenode::Create("Canvas"));
  auto* canvas = nodes.back()->AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::RenderMode::WorldSpace);
  struct Case {
    const char* name;
    bool underCanvas;
    std::vector<std::string> stack;
  };
  // Under the world canvas the name decides: the camera goes directly in front of Target, and with
  // a name that is not found it is not stacked at all. Outside a canvas the name is ignored and
  // the camera goes first.
  const Case cases[] = {
      {"Target", true, {"A", "New", "Target"}},
      {"Missing", true, {"A", "Target"}},
      {"Target", false, {"New", "A", "Target"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera* added = MakeCamera("New");
    // The parent is set before the component is enabled, because the canvas above the camera
    // decides which rule applies.
    if (c.underCanvas) added->node()->SetParent(canvas->node());
    auto* attachment = added->node()->AddComponent<CameraChildBeforeAttachment>();
    attachment->SetEnabled(false);
    attachment->SetCameraName(c.name);
    attachment->SetEnabled(true);
    EXPECT_EQ(StackNames(), c.stack);
    engine::Object::DestroyImmediate(added->node());
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"A", "Target"}));
  }
}

TEST_F(CameraStackTest, ABaseCameraStacksItsPathsInOrderOnce) {
  MakeCamera("Far");
  Camera* near = MakeCamera("Near");
  main->cameraStack().emplace_back(near);
  nodes.push_back(Scenode::Create("NoCamera"));
  nodes.push_back(Scenode::Create("Base"));
  Camera* base = nodes.back()->AddComponent<Camera>();
  // Near is in the stack beforehand, so its path must not add it a second time. That it also sits
  // in the main camera's stack makes no difference here.
  base->cameraStack().emplace_back(near);
  // The attachment reads its paths when created, as a scene file gives them.
  nodes.back()->SetActive(false);
  auto* attachment = nodes.back()->AddComponent<CameraAttachment>();
  // Only the first Far adds anything: Missing names no node, NoCamera has a node without a camera,
  // Near is already stacked and the last Far is a repeat. The result is Near, then Far.
  attachment->m_Paths = {"Far", "Missing", "NoCamera", "Near", "Far"};
  nodes.back()->SetActive(true);
  std::vector<std::string> names;
  for (const Ref<Camera>& c : base->cameraStack()) names.push_back(c->node()->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Near", "Far"}));
}

TEST_F(CameraStackTest, BackgroundSwitches) {
  // The colour switch runs first, so the skybox check that follows cannot pass on a camera nobody
  // touched.
  CameraExtensions::RenderColor(*main);
  EXPECT_EQ(main->clearFlags(), engine::CameraClearFlags::SolidColor);
  CameraExtensions::RenderSkybox(*main);
  EXPECT_EQ(main->clearFlags(), engine::CameraClearFlags::Skybox);
}

}  // namespace
}  // namespace vg::worldrender
