#pragma once
// Inside the timeline library: the memory behind PlayableGraph and Playable handles, and what a
// director keeps per track, clip and marker of the graph it built. Not for use outside
// engine/timeline.

#include <deque>
#include <memory>
#include <vector>

#include "engine/object/Object.h"
#include "engine/timeline/Playable.h"
#include "engine/timeline/TimelineAsset.h"

namespace vg::engine::timeline_detail {

struct PlayableNode {
  std::unique_ptr<PlayableBehaviour> behaviour;
  FrameCalls calls;  // the per-frame callbacks the behaviour's class overrides
  std::vector<PlayableNode*> inputs;
  std::vector<float> weights;
  // Set when a weight is written from outside the director's evaluation (SetInputWeight,
  // Connect): the next evaluation then writes every weight again, not only the playing clips'.
  bool weightsTouched = true;
  double time = 0.0;
  double duration = 0.0;
  double speed = 1.0;
  PlayState state = PlayState::Playing;
};

// A clip's timing, copied at the build: editing the asset takes effect at the next build.
struct ClipRun {
  double start = 0.0;
  double end = 0.0;
  double easeIn = 0.0;
  double easeOut = 0.0;
  double clipIn = 0.0;
  PlayableNode* node = nullptr;
  PlayableBehaviour* behaviour = nullptr;  // the node's, kept at hand
  FrameCalls calls;                        // the node's, kept at hand
  bool active = false;
  bool inside = false;  // at the track's last evaluation
};

// What the director reads of a track every frame comes first.
struct TrackRun {
  Ref<TrackAsset> track;
  Ref<Object> binding;   // what SetGenericBinding bound to the track
  Ref<Object> resolved;  // what the track works on (the track's ResolveBinding of it)
  unsigned bindingSerial = 0;
  bool loggedMissing = false;
  PlayableNode* mixer = nullptr;
  // The times around the last full test of the clips over which no clip starts or ends: while
  // the play head stays in [steadyFrom, steadyUntil) (and before the timeline's end) the clips it
  // is inside are still `insideClips`, and only their weights and times move.
  double steadyFrom = 0.0;
  double steadyUntil = 0.0;
  std::vector<ClipRun> clips;
  // The indices of the clips the play head was inside at the track's last evaluation, in clip
  // order: exactly the clips whose `inside` is set (its capacity is the clip count, so filling it
  // never allocates).
  std::vector<std::size_t> insideClips;
  std::vector<Playable> clipHandles;  // beside the clips: the evaluation's loops stay compact
  Playable mixerHandle;
};

struct MarkerRun {
  std::shared_ptr<Marker> marker;
  int track = -1;  // index into tracks; -1: the timeline's own markers (the director's node)
  bool fired = false;
  bool emittedOnce = false;
};

struct GraphData : std::enable_shared_from_this<GraphData> {
  std::deque<PlayableNode> nodes;  // stable addresses, in creation order (mostly contiguous)
  std::vector<PlayableNode*> roots;
  IExposedPropertyTable* resolver = nullptr;
  unsigned long long frameCount = 0;
  bool destroyed = false;

  std::vector<TrackRun> tracks;
  std::vector<MarkerRun> markers;  // sorted by time

  Playable Handle(PlayableNode* node) { return Playable(weak_from_this(), node); }
  PlayableGraph GraphHandle() { return PlayableGraph(weak_from_this()); }
  bool Owns(const Playable& playable) const;
  // The node of a playable of this graph, or null.
  PlayableNode* NodeOf(const Playable& playable) const { return Owns(playable) ? playable.m_Node : nullptr; }
};

}  // namespace vg::engine::timeline_detail
