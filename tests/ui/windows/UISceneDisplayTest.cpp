// The UI model display: its own camera renders into one render texture that the raw image of
// its node shows; pose changes make a new camera on the same texture, Release and destruction
// free both.
#include "ui/windows/UISceneDisplay.h"

#include <gtest/gtest.h>

#include <vector>

#include "art/ArtServices.h"
#include "art/rendering/CameraRendererSwitcher.h"
#include "engine/base/Failure.h"
#include "engine/math/Quaternion.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineTest.h"
#include "ui/UiServices.h"

namespace vg::test {
namespace {

using engine::Camera;
using engine::Object;
using engine::Ref;
using engine::RenderTexture;
using engine::Scenode;
using ui::UISceneDisplay;

// Each test starts with one scene node that holds a rect transform, a raw image and the display,
// before any Display() call. Tests set the display's fields, call Display() and read the result
// from the camera, the texture and the raw image. A Ref to an old camera or texture turns false
// once its object is destroyed, and the counts of live objects show whether one was left behind.
class UISceneDisplayTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    art::RegisterArtServices();
    ui::RegisterUiServices();
    node = Scenode::Create("ModelView");
    node->AddComponent<engine::RectTransform>();
    // The raw image has to sit on the display's own node, since Display() throws when it finds
    // none there.
    image = node->AddComponent<engine::RawImage>();
    display = node->AddComponent<UISceneDisplay>();
  }

  // Both counts cover the whole runtime, not just this display, so a test that makes a camera of
  // its own shifts them.
  static std::size_t Cameras() { return Object::FindObjectsOfType<Camera>(true).size(); }
  static std::size_t Textures() { return Object::FindObjectsOfType<RenderTexture>(true).size(); }

  Ref<Scenode> node;
  // Plain pointers, unlike the Refs: they do not turn null when the component is destroyed, so a
  // test must not use them after that.
  engine::RawImage* image = nullptr;
  UISceneDisplay* display = nullptr;
};

TEST_F(UISceneDisplayTest, DisplayTwiceMakesOneCameraAndOneTextureShownByTheImage) {
  display->_cullingMask = 1 << 9;
  display->Display();
  Ref<Camera> camera = display->Camera();
  display->Display();
  ASSERT_TRUE(camera);
  EXPECT_EQ(Cameras(), 1u);
  EXPECT_EQ(Textures(), 1u);
  // The count alone would miss a camera that was destroyed and replaced; comparing with the Ref
  // from the first call shows the second call kept it.
  EXPECT_EQ(display->Camera(), camera.Get());

  RenderTexture* texture = display->renderTexture().Get();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(image->texture().Get(), texture);
  EXPECT_EQ(texture->GetName(), "UIScene_RT");
  const engine::RenderTextureDescriptor& d = texture->descriptor();
  EXPECT_EQ(d.width, 512);
  EXPECT_EQ(d.height, 512);
  EXPECT_EQ(d.colorFormat, engine::RenderTextureFormat::ARGB32);
  EXPECT_EQ(d.depthBufferBits, 24);
  EXPECT_FALSE(d.useMipMap);
  EXPECT_FALSE(d.autoGenerateMips);
  EXPECT_EQ(d.stencilFormat, engine::StencilFormat::None);
  EXPECT_TRUE(texture->IsCreated());

  Scenode* cameraNode = camera->node();
  EXPECT_EQ(cameraNode->GetName(), "UISceneDisplayCamera");
  EXPECT_EQ(cameraNode->parent(), nullptr);
  // No test value was set for the pose, so these are the defaults: the origin, pitched by 20
  // degrees.
  EXPECT_EQ(cameraNode->position(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(cameraNode->rotation(), engine::Quaternion::Euler(20, 0, 0));
  EXPECT_EQ(camera->clearFlags(), engine::CameraClearFlags::SolidColor);
  // Mid grey with alpha 0, so texture pixels that no model covers stay transparent.
  EXPECT_EQ(camera->backgroundColor(), engine::Color(0.5f, 0.5f, 0.5f, 0.0f));
  EXPECT_EQ(camera->cullingMask(), 1 << 9);
  EXPECT_EQ(camera->targetTexture().Get(), texture);
  EXPECT_EQ(camera->depthTextureMode(), engine::DepthTextureMode::None);
  EXPECT_TRUE(camera->enabled());
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 50.0f);
  // Without a renderer asset the camera keeps the pipeline's default renderer.
  EXPECT_EQ(cameraNode->GetComponent<art::CameraRendererSwitcher>(), nullptr);
  EXPECT_EQ(camera->rendererIndex(), -1);
}

TEST_F(UISceneDisplayTest, APoseChangeMakesANewCameraOnTheSameTexture) {
  // `rotate` picks the setter, and the two vectors are the pose expected afterwards. Both setters
  // get 10, 180, 5, so a mix-up would show: the first row changes only the rotation, the second
  // only the position.
  struct Case {
    const char* name;
    bool rotate;
    engine::Vector3 position;
    engine::Quaternion rotation;
  };
  const Case cases[] = {
      {"rotation", true, {0, 0, 0}, engine::Quaternion::Euler(10, 180, 5)},
      {"position", false, {10, 180, 5}, engine::Quaternion::Euler(20, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the camera left by the previous case, so that Display() makes one from the pose fields
    // written next. On the first pass there is nothing to drop.
    display->Release();
    display->_cameraPosition = {0, 0, 0};
    display->_cameraRotation = {20, 0, 0};
    display->Display();
    Ref<Camera> old = display->Camera();
    Ref<RenderTexture> texture = display->renderTexture();

    if (c.rotate) {
      display->SetRotation(10, 180, 5);
    } else {
      display->SetPosition(10, 180, 5);
    }
    EXPECT_FALSE(old);  // destroyed at once
    // Asked through hasCamera() because Camera() makes a missing camera on access and would hide
    // that it is gone.
    EXPECT_FALSE(display->hasCamera());
    EXPECT_EQ(image->texture(), texture);

    display->Display();
    Camera* fresh = display->Camera();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->node()->position(), c.position);
    EXPECT_EQ(fresh->node()->rotation(), c.rotation);
    EXPECT_EQ(fresh->targetTexture(), texture);
    EXPECT_EQ(display->renderTexture(), texture);
    EXPECT_EQ(image->texture(), texture);
    // One of each after the change: the old camera did not linger and no second texture was made.
    EXPECT_EQ(Cameras(), 1u);
    EXPECT_EQ(Textures(), 1u);
  }
}

TEST_F(UISceneDisplayTest, TheFieldOfViewReachesOnlyTheNextCamera) {
  display->Display();
  // The value is only stored. The next Display() keeps the existing camera, which still reads 50.
  display->SetCameraFov(30);
  display->Display();
  EXPECT_FLOAT_EQ(display->Camera()->fieldOfView(), 50.0f);
  // These are the default angles, yet the call still drops the camera, and the one made by the
  // next access takes the stored 30.
  display->SetRotation(20, 0, 0);
  EXPECT_FLOAT_EQ(display->Camera()->fieldOfView(), 30.0f);  // made on access
}

TEST_F(UISceneDisplayTest, ReleaseAndDestructionFreeCameraAndTexture) {
  // Set before the first Display() so that the texture is made with it: 0 depth bits in place of
  // 24.
  display->_useDepth = false;
  display->Display();
  Ref<Camera> camera = display->Camera();
  Ref<RenderTexture> texture = display->renderTexture();
  EXPECT_EQ(texture->descriptor().depthBufferBits, 0);
  // No Step() follows, so both objects must be gone as soon as the call returns.
  display->Release();
  EXPECT_FALSE(camera);
  EXPECT_FALSE(texture);
  EXPECT_FALSE(display->renderTexture());
  EXPECT_EQ(Cameras(), 0u);
  EXPECT_EQ(Textures(), 0u);
  display->Release();  // nothing left to free

  // Made again on the next use; destroying the component frees them at the end of the frame.
  display->Display();
  // The earlier Refs died with Release() and would read false in any case, so they are pointed at
  // the new pair before the destruction is checked.
  camera = display->Camera();
  texture = display->renderTexture();
  EXPECT_EQ(image->texture(), texture);
  Object::Destroy(display);
  Step();
  EXPECT_FALSE(camera);
  EXPECT_FALSE(texture);
  EXPECT_EQ(Cameras(), 0u);
  EXPECT_EQ(Textures(), 0u);
}

TEST_F(UISceneDisplayTest, DisplayWithoutARawImageFailsAfterMakingCameraAndTexture) {
  Ref<Scenode> bare = Scenode::Create("Bare");
  auto* lone = bare->AddComponent<UISceneDisplay>();
  EXPECT_THROW(lone->Display(), engine::NullReferenceFailure);
  EXPECT_TRUE(lone->hasCamera());
  EXPECT_TRUE(lone->renderTexture());
  // The second call fails the same way but reuses the pair from the first, so the counts stay at
  // one. The fixture's own display is never shown here and adds nothing to them.
  EXPECT_THROW(lone->Display(), engine::NullReferenceFailure);
  EXPECT_EQ(Cameras(), 1u);
  EXPECT_EQ(Textures(), 1u);
}

TEST_F(UISceneDisplayTest, ARendererAssetIsAppliedToEachNewCamera) {
  Ref<engine::RenderPipelineAsset> active = Object::Create<engine::RenderPipelineAsset>();
  active->renderers().push_back(std::make_shared<engine::ScriptableRenderer>("Forward"));
  // The asset of the current quality level starts with one renderer, "Forward" at index 0, so a
  // renderer appended to it gets index 1.
  engine::QualitySettings::SetRenderPipelineAssetAt(engine::QualitySettings::GetQualityLevel(), active);
  Ref<engine::RenderPipelineAsset> model = Object::Create<engine::RenderPipelineAsset>();
  model->renderers().push_back(std::make_shared<engine::ScriptableRenderer>("Model"));
  model->supportsCameraDepthTexture = true;
  display->_targetRendererData = model;

  display->Display();
  // Drops the first camera, so the one read below is the second to be given the renderer.
  display->SetPosition(0, 1, -3);
  Camera* camera = display->Camera();
  auto* switcher = camera->node()->GetComponent<art::CameraRendererSwitcher>();
  ASSERT_NE(switcher, nullptr);
  EXPECT_EQ(camera->rendererIndex(), 1);
  // Two cameras were set up but the list grew from one to two only: the model's renderer is added
  // once and shared.
  EXPECT_EQ(active->renderers().size(), 2u);
  // Follows supportsCameraDepthTexture, which was switched on in the model's asset above.
  EXPECT_TRUE(switcher->cameraData()->requiresDepthTexture());

  // Attaching again reuses the switcher; nothing is attached without a camera or data.
  UISceneDisplay::AttachRendererSwitcher(camera, model);
  std::vector<art::CameraRendererSwitcher*> switchers;
  camera->node()->GetComponents(switchers);
  EXPECT_EQ(switchers.size(), 1u);
  UISceneDisplay::AttachRendererSwitcher(nullptr, model);
  Ref<Scenode> plain = Scenode::Create("Plain");
  UISceneDisplay::AttachRendererSwitcher(plain->AddComponent<Camera>(), nullptr);
  EXPECT_EQ(plain->GetComponent<art::CameraRendererSwitcher>(), nullptr);
}

}  // namespace
}  // namespace vg::test
