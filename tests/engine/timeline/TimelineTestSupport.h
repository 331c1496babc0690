#pragma once
// Shared pieces of the timeline tests: a clip behaviour and a mixer that write what the graph
// calls on them to one journal, a track bound to nodes that uses them, and a fixture with a
// director on a node.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scenode.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "support/EngineTest.h"

namespace vg::test {

using Journal = std::vector<std::string>;

// Writes "<name>:<callback>" for every callback but PrepareFrame (counted instead).
struct RecordingBehaviour : engine::PlayableBehaviour {
  std::string name;
  std::shared_ptr<Journal> journal;
  int prepared = 0;
  int processed = 0;

  void Write(const char* what) const {
    if (journal) journal->push_back(name + ":" + what);
  }
  void OnGraphStart(const engine::Playable&) override { Write("start"); }
  void OnGraphStop(const engine::Playable&) override { Write("stop"); }
  void OnPlayableCreate(const engine::Playable&) override { Write("create"); }
  void OnPlayableDestroy(const engine::Playable&) override { Write("destroy"); }
  void OnBehaviourPlay(const engine::Playable&, const engine::FrameData&) override { Write("play"); }
  void OnBehaviourPause(const engine::Playable&, const engine::FrameData&) override { Write("pause"); }
  void PrepareFrame(const engine::Playable&, const engine::FrameData&) override { ++prepared; }
  void ProcessFrame(const engine::Playable&, const engine::FrameData&, engine::Object*) override {
    ++processed;
    Write("frame");
  }
};

class RecordingClip : public engine::ClipAssetOf<RecordingBehaviour> {};

// The mixer keeps the input weights and the bound object of its latest frame.
struct RecordingMixer : engine::PlayableBehaviour {
  int frames = 0;
  std::vector<float> weights;
  engine::Object* playerData = nullptr;
  void ProcessFrame(const engine::Playable& playable, const engine::FrameData&, engine::Object* bound) override {
    ++frames;
    playerData = bound;
    weights.clear();
    for (int i = 0; i < playable.GetInputCount(); ++i) weights.push_back(playable.GetInputWeight(i));
  }
};

class RecordingTrack : public engine::TrackAssetOf<engine::Scenode, RecordingClip> {
 public:
  engine::Playable CreateTrackMixer(engine::PlayableGraph graph, engine::Scenode*, int inputCount) override {
    return engine::ScriptPlayable<RecordingMixer>::Create(graph, inputCount);
  }
};

// Runs of the same entry folded into one ("A:frame" x 10 -> "A:frame").
inline Journal Folded(const Journal& journal, std::size_t from = 0) {
  Journal folded;
  for (std::size_t i = from; i < journal.size(); ++i) {
    if (folded.empty() || folded.back() != journal[i]) folded.push_back(journal[i]);
  }
  return folded;
}

class TimelineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    timeline = engine::Object::Create<engine::TimelineAsset>();
    directorNode = engine::Scenode::Create("Director");
    director = directorNode->AddComponent<engine::PlayableDirector>();
    director->SetPlayOnAwake(false);
    director->SetPlayableAsset(engine::Ref<engine::PlayableAsset>(timeline));
  }

  // A recording clip named `name` on `track`.
  engine::TimelineClip* AddClip(engine::TrackAsset& track, const std::string& name, double start, double duration) {
    engine::TimelineClip* clip = track.CreateClip<RecordingClip>(start, duration);
    auto* asset = static_cast<RecordingClip*>(clip->asset.Get());
    asset->behaviour.name = name;
    asset->behaviour.journal = journal;
    clip->displayName = name;
    return clip;
  }
  // The mixer of the `index`th track of the playing graph.
  RecordingMixer* Mixer(int index = 0) {
    engine::Playable root = director->playableGraph().GetRootPlayable(0);
    return engine::ScriptPlayable<RecordingMixer>::Of(root.GetInput(index)).GetBehaviour();
  }
  RecordingBehaviour* ClipBehaviour(int track, int clip) {
    engine::Playable root = director->playableGraph().GetRootPlayable(0);
    return engine::ScriptPlayable<RecordingBehaviour>::Of(root.GetInput(track).GetInput(clip)).GetBehaviour();
  }

  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  engine::Ref<engine::TimelineAsset> timeline;
  engine::Ref<engine::Scenode> directorNode;
  engine::PlayableDirector* director = nullptr;
};

}  // namespace vg::test
