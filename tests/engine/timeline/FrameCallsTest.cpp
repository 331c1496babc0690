// The per-frame callbacks a behaviour gets: the graph skips PrepareFrame and ProcessFrame for a
// class that keeps PlayableBehaviour's own, and must still call them whenever the behaviour's
// real class overrides them, however the behaviour was handed over.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/timeline/TimelineTestSupport.h"

namespace vg::test {
namespace {

using engine::FrameData;
using engine::Playable;
using engine::PlayableGraph;

struct Counts {
  int prepared = 0;
  int processed = 0;
};

// Overrides no per-frame callback; the classes below it do.
struct PlainBehaviour : engine::PlayableBehaviour {
  std::shared_ptr<Counts> counts;
};
struct PreparingBehaviour : PlainBehaviour {
  void PrepareFrame(const Playable&, const FrameData&) override { ++counts->prepared; }
};
// Overrides PrepareFrame through its base only.
struct InheritsPreparing : PreparingBehaviour {};
struct ProcessingBehaviour : PlainBehaviour {
  void ProcessFrame(const Playable&, const FrameData&, engine::Object*) override { ++counts->processed; }
};
// A PrepareFrame of its own that is not the callback (an overload): the callback is still made.
struct OverloadingBehaviour : PreparingBehaviour {
  using PreparingBehaviour::PrepareFrame;
  void PrepareFrame(int) {}
};

template <class T>
std::unique_ptr<T> Make(const std::shared_ptr<Counts>& counts) {
  auto behaviour = std::make_unique<T>();
  behaviour->counts = counts;
  return behaviour;
}

using Factory = std::function<Playable(PlayableGraph, const std::shared_ptr<Counts>&, int inputs)>;

// Its mixer and its clips' playables come from one factory, so both paths are counted.
class FactoryTrack : public engine::TrackAsset {
 public:
  Factory factory;
  std::shared_ptr<Counts> counts = std::make_shared<Counts>();
  Playable CreateTrackMixer(PlayableGraph graph, engine::Scenode*, int inputCount) override {
    return factory(graph, counts, inputCount);
  }
  Playable CreateClipPlayable(PlayableGraph graph, engine::Scenode*, const engine::TimelineClip&) override {
    return factory(graph, counts, 0);
  }
};

class FrameCallsTest : public TimelineTest {};

TEST_F(FrameCallsTest, EveryOverriddenCallbackIsMadeHoweverTheBehaviourCame) {
  struct Case {
    const char* name;
    Factory factory;
    int prepared;  // per frame, mixer and clip together
    int processed;
  };
  const std::vector<Case> cases = {
      {"overriding class", [](auto g, auto& c, int n) { return g.CreatePlayable(Make<PreparingBehaviour>(c), n); },
       2, 0},
      {"override through a base", [](auto g, auto& c, int n) { return g.CreatePlayable(Make<InheritsPreparing>(c), n); },
       2, 0},
      {"held as a base that overrides nothing",
       [](auto g, auto& c, int n) {
         return g.CreatePlayable(std::unique_ptr<PlainBehaviour>(Make<PreparingBehaviour>(c)), n);
       },
       2, 0},
      {"held as the behaviour base",
       [](auto g, auto& c, int n) {
         return g.CreatePlayable(std::unique_ptr<engine::PlayableBehaviour>(Make<ProcessingBehaviour>(c)), n);
       },
       0, 2},
      {"overload beside the override",
       [](auto g, auto& c, int n) { return g.CreatePlayable(Make<OverloadingBehaviour>(c), n); }, 2, 0},
      {"script playable",
       [](auto g, auto& c, int n) {
         PreparingBehaviour templateBehaviour;
         templateBehaviour.counts = c;
         return engine::ScriptPlayable<PreparingBehaviour>::Create(g, templateBehaviour, n);
       },
       2, 0},
      {"process only", [](auto g, auto& c, int n) { return g.CreatePlayable(Make<ProcessingBehaviour>(c), n); }, 0,
       2},
      {"neither", [](auto g, auto& c, int n) { return g.CreatePlayable(Make<PlainBehaviour>(c), n); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    director->Stop();
    timeline = engine::Object::Create<engine::TimelineAsset>();
    director->SetPlayableAsset(engine::Ref<engine::PlayableAsset>(timeline));
    auto* track = timeline->CreateTrack<FactoryTrack>("Track");
    track->factory = c.factory;
    track->CreateClip<engine::PlayableAsset>(0.0, 1.0);
    director->Play();
    Frames(3, 0.1);  // inside the clip the whole time
    EXPECT_EQ(track->counts->prepared, 3 * c.prepared);
    EXPECT_EQ(track->counts->processed, 3 * c.processed);
  }
}

}  // namespace
}  // namespace vg::test
