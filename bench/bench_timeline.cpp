// A timeline of 50 tracks of 10 clips evaluated once a frame by its director, beside a plain loop
// over the same clip ranges that works out which clip is active and its weight, tracks the play
// and pause transitions and calls the same trivial behaviour. Allocations per frame are counted
// over the timed loop (the steady state: the graph is built before it).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/scene/Scenode.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "support/AllocationCounter.h"
#include "support/RatioMain.h"

namespace {

using namespace vg::engine;

constexpr int kTracks = 50;
constexpr int kClips = 10;
constexpr double kClipLength = 1.0;
constexpr double kGap = 0.25;
constexpr double kEase = 0.2;
constexpr double kFrame = 1.0 / 60.0;

// The work of a clip: sums its weights and counts its transitions.
struct SumBehaviour : PlayableBehaviour {
  double sum = 0;
  int transitions = 0;
  void OnBehaviourPlay(const Playable&, const FrameData&) override { ++transitions; }
  void OnBehaviourPause(const Playable&, const FrameData&) override { ++transitions; }
  void ProcessFrame(const Playable&, const FrameData& info, Object*) override { sum += info.weight; }
};
class SumClip : public ClipAssetOf<SumBehaviour> {};
class SumTrack : public TrackAssetOf<Scenode, SumClip> {};

double ClipStart(int track, int clip) { return clip * (kClipLength + kGap) + track * 0.01; }

void Report(benchmark::State& state, long long allocations) {
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_TimelineEvaluate(benchmark::State& state) {
  Runtime runtime;
  Ref<TimelineAsset> timeline = Object::Create<TimelineAsset>();
  Ref<Scenode> node = Scenode::Create("Director");
  Ref<Scenode> target = Scenode::Create("Target");
  auto* director = node->AddComponent<PlayableDirector>();
  director->SetPlayOnAwake(false);
  director->SetPlayableAsset(Ref<PlayableAsset>(timeline));
  director->SetTimeUpdateMode(DirectorUpdateMode::Manual);
  for (int t = 0; t < kTracks; ++t) {
    auto* track = timeline->CreateTrack<SumTrack>("Track");
    for (int c = 0; c < kClips; ++c) {
      TimelineClip* clip = track->CreateDefaultClip(ClipStart(t, c), kClipLength);
      clip->easeInDuration = clip->easeOutDuration = kEase;
    }
    director->SetGenericBinding(track, target.Get());
  }
  const double end = director->duration();
  double time = 0;
  director->Play();
  director->Evaluate();
  const long long before = vg::bench::Allocations();
  for (auto _ : state) {
    time += kFrame;
    if (time >= end) time -= end;
    director->SetTime(time);
    director->Evaluate();
  }
  Report(state, vg::bench::Allocations() - before);
  director->Stop();
}
BENCHMARK(BM_TimelineEvaluate);

// The reference: the same clips as plain records, the same weights and transitions, the same
// virtual call per playing clip.
void BM_PlainClipLoop(benchmark::State& state) {
  struct Clip {
    double start, end;
    bool active = false;
    std::unique_ptr<PlayableBehaviour> behaviour;
  };
  std::vector<std::vector<Clip>> tracks(kTracks);
  for (int t = 0; t < kTracks; ++t) {
    for (int c = 0; c < kClips; ++c) {
      const double start = ClipStart(t, c);
      tracks[t].push_back(Clip{start, start + kClipLength, false, std::make_unique<SumBehaviour>()});
    }
  }
  double end = 0;
  for (const auto& track : tracks) end = std::max(end, track.back().end);
  Object* bound = nullptr;
  double time = 0;
  const long long before = vg::bench::Allocations();
  for (auto _ : state) {
    time += kFrame;
    if (time >= end) time -= end;
    FrameData info;
    for (auto& track : tracks) {
      for (Clip& clip : track) {
        const bool inside = time >= clip.start && time < clip.end;
        double weight = 0;
        if (inside) {
          weight = 1;
          if (time < clip.start + kEase) weight = (time - clip.start) / kEase;
          if (time > clip.end - kEase) weight = std::min(weight, (clip.end - time) / kEase);
        }
        info.weight = static_cast<float>(weight);
        if (inside != clip.active) {
          clip.active = inside;
          if (inside) {
            clip.behaviour->OnBehaviourPlay(Playable(), info);
          } else {
            clip.behaviour->OnBehaviourPause(Playable(), info);
          }
        }
        if (inside) clip.behaviour->ProcessFrame(Playable(), info, bound);
      }
    }
    benchmark::DoNotOptimize(tracks);
  }
  Report(state, vg::bench::Allocations() - before);
}
BENCHMARK(BM_PlainClipLoop);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_TimelineEvaluate", "BM_PlainClipLoop"})
