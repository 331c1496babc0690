#pragma once
// The timeline's built-in tracks:
//   ActivationTrack  the bound node is active while the play head is inside one of its clips;
//                    when the graph ends it takes its post-playback state.
//   AnimationTrack   samples each clip's animation clip on the bound animator's (or legacy
//                    animation's) node at the clip's local time, every frame inside the clip.
//   AudioTrack       plays the clip's audio clip on the bound audio source when the clip starts
//                    and stops it when the clip stops.
//   ControlTrack     activates each clip's source node while inside the clip and drives a
//                    director on it: played in manual mode at the clip's local time, paused when
//                    the clip stops, stopped with the graph.
// (Signal tracks are in Signals.h.)

#include "engine/animation/Animator.h"
#include "engine/animation/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scenode.h"
#include "engine/timeline/ExposedReference.h"
#include "engine/timeline/TimelineAsset.h"

namespace vg::engine {

class ActivationPlayableAsset final : public PlayableAsset {};

class ActivationTrack final : public TrackAssetOf<Scenode, ActivationPlayableAsset> {
 public:
  enum class PostPlaybackState { Active = 0, Inactive = 1, Revert = 2, LeaveAsIs = 3 };
  PostPlaybackState postPlaybackState = PostPlaybackState::Revert;

  Playable CreateTrackMixer(PlayableGraph graph, Scenode* owner, int inputCount) override;
};

class AnimationPlayableAsset final : public PlayableAsset {
 public:
  Ref<AnimationClip> clip;
  Playable CreatePlayable(PlayableGraph graph, Scenode* owner) override;
  double duration() const override;
};

// Bound to an Animator; a node with a legacy Animation (or a bare node) is taken too.
class AnimationTrack final : public TrackAssetOf<Animator, AnimationPlayableAsset> {
 public:
  Object* ResolveBinding(Object* bound) const override { return ResolveBoundObject<Scenode>(bound); }
};

class AudioPlayableAsset final : public PlayableAsset {
 public:
  Ref<AudioClip> clip;
  bool loop = false;
  Playable CreatePlayable(PlayableGraph graph, Scenode* owner) override;
};

class AudioTrack final : public TrackAssetOf<AudioSource, AudioPlayableAsset> {};

class ControlPlayableAsset final : public PlayableAsset {
 public:
  ExposedReference<Scenode> sourceScenode;
  // Activate the source node while inside the clip.
  bool active = true;
  // Drive a director on the source node.
  bool updateDirector = true;
  Playable CreatePlayable(PlayableGraph graph, Scenode* owner) override;
};

// Control tracks are bound to nothing: their clips name their own nodes.
class ControlTrack final : public TrackAsset {
 public:
  bool AcceptsClipAsset(const PlayableAsset& asset) const override {
    return dynamic_cast<const ControlPlayableAsset*>(&asset) != nullptr;
  }
};

}  // namespace vg::engine
