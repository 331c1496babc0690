// Clips put on audio sources by address: the clip arrives with its callback, the latest request
// wins, and an empty address or a missing source only drops what is pending.

#include "widgets/audio/AudioSourceExt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/loaders/LoaderMgrTestPackage.h"

namespace vg::widgets {
namespace {

using engine::AudioClip;
using engine::AudioSource;

class AudioSourceExtTest : public assets::test::LoaderMgrTest {};

std::string NameOf(const engine::Ref<AudioClip>& clip) { return clip ? clip->GetName() : std::string("<none>"); }

TEST_F(AudioSourceExtTest, TheLatestRequestWinsAndAnEmptyAddressDropsThePendingOne) {
  auto source = Make<AudioSource>();
  std::vector<std::string> called;
  const auto record = [&](const engine::Ref<AudioClip>& clip) { called.push_back(NameOf(clip)); };

  AudioSourceExt::SetClip(source, "audio/click", record);
  AudioSourceExt::SetClip(source, "", record);
  Step();
  EXPECT_FALSE(source->clip()) << "the dropped request never lands";
  EXPECT_TRUE(called.empty());

  AudioSourceExt::SetClip(source, "audio/click", record);
  AudioSourceExt::SetClip(source, "audio/boom", record);
  Step();
  EXPECT_EQ(NameOf(source->clip()), "boom");
  ASSERT_FALSE(called.empty());
  EXPECT_EQ(called.back(), "boom");  // a clip already resident may land (and call back) at once

  called.clear();
  AudioSourceExt::SetClip(engine::Ref<AudioSource>(), "audio/click", record);  // nothing to do
  Step();
  EXPECT_TRUE(called.empty());
}

}  // namespace
}  // namespace vg::widgets
