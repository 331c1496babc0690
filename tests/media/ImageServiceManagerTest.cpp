// The user-image pool's shrink, reached by the memory cleans through the installed hook.

#include "media/ImageServiceManager.h"

#include <gtest/gtest.h>

#include "assets/memory/RuntimeMemorySystemMono.h"

namespace vg::media {
namespace {

class ImageServiceManagerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ImageServiceManager::UnInitialize();
    assets::RuntimeMemorySystemMono::SetShrinkImagePoolHook(nullptr);
  }
};

TEST_F(ImageServiceManagerTest, ShrinkFreesOnlyImagesNoTargetShows) {
  ImageServiceManager& images = ImageServiceManager::Instance();
  images.RetainImage("avatar");
  images.RetainImage("banner");
  images.RetainImage("banner");
  images.ReleaseImage("avatar");
  images.ReleaseImage("banner");
  images.ReleaseImage("unknown");  // ignored

  RegisterMediaServices();
  assets::RuntimeMemorySystemMono::ShrinkImagePoolHook()();
  EXPECT_FALSE(images.IsPooled("avatar"));
  EXPECT_TRUE(images.IsPooled("banner"));  // still shown once
  EXPECT_EQ(images.PooledImageCount(), 1);
}

}  // namespace
}  // namespace vg::media
