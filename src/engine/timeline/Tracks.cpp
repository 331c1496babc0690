/*
 * Makes the playables behind the built-in tracks. When a graph is built, the create methods at the
 * end copy an asset's settings into a behaviour, which is then called back as the graph plays,
 * with the object to work on as playerData. Between those calls a behaviour keeps what it must
 * undo later, such as the node's earlier state or the audio source it started.
 */
#include "engine/timeline/Tracks.h"

#include "engine/timeline/PlayableDirector.h"

namespace vg::engine {

namespace {

class ActivationMixer final : public PlayableBehaviour {
 public:
  explicit ActivationMixer(ActivationTrack::PostPlaybackState post) : m_Post(post) {}

  void ProcessFrame(const Playable& playable, const FrameData&, Object* playerData) override {
    Scenode* target = ResolveBoundObject<Scenode>(playerData);
    if (target == nullptr) return;
    // Taken when a target is first seen or changes, and before the SetActive below, so m_Prior
    // holds the state the node had before this mixer touched it.
    if (m_Node.Get() != target) {
      m_Node = Ref<Scenode>(target);
      m_Prior = target->activeSelf();
    }
    bool inside = false;
    // One weight above 0 is enough. A weight of exactly 0, as at the first instant of an ease-in,
    // counts as outside.
    for (int i = 0; i < playable.GetInputCount() && !inside; ++i) inside = playable.GetInputWeight(i) > 0;
    if (target->activeSelf() != inside) target->SetActive(inside);
  }

  void OnGraphStop(const Playable&) override {
    Scenode* target = m_Node.Get();
    // If no frame found a target, no post-playback state is applied.
    if (target == nullptr) return;
    switch (m_Post) {
      case ActivationTrack::PostPlaybackState::Active: target->SetActive(true); break;
      case ActivationTrack::PostPlaybackState::Inactive: target->SetActive(false); break;
      case ActivationTrack::PostPlaybackState::Revert: target->SetActive(m_Prior); break;
      case ActivationTrack::PostPlaybackState::LeaveAsIs: break;
    }
  }

 private:
  ActivationTrack::PostPlaybackState m_Post;
  Ref<Scenode> m_Node;
  bool m_Prior = true;
};

class AnimationClipBehaviour final : public PlayableBehaviour {
 public:
  explicit AnimationClipBehaviour(Ref<AnimationClip> clip) : m_Clip(std::move(clip)) {}
  void ProcessFrame(const Playable& playable, const FrameData&, Object* playerData) override {
    AnimationClip* clip = m_Clip.Get();
    Scenode* target = ResolveBoundObject<Scenode>(playerData);
    if (clip != nullptr && target != nullptr) clip->SampleAnimation(*target, static_cast<float>(playable.GetTime()));
  }

 private:
  Ref<AnimationClip> m_Clip;
};

class AudioClipBehaviour final : public PlayableBehaviour {
 public:
  AudioClipBehaviour(Ref<AudioClip> clip, bool loop) : m_Clip(std::move(clip)), m_Loop(loop) {}
  // Started at the clip's first frame, when the bound source is known.
  void ProcessFrame(const Playable&, const FrameData&, Object* playerData) override {
    // A live m_Source marks the clip as started, so later frames leave the sound alone.
    // OnBehaviourPause clears it, which lets the clip start again when it is next entered.
    if (m_Source.IsAlive()) return;
    auto* source = dynamic_cast<AudioSource*>(playerData);
    if (source == nullptr || !m_Clip.IsAlive()) return;
    m_Source = Ref<AudioSource>(source);
    source->SetClip(m_Clip);
    source->SetLoop(m_Loop);
    source->Play();
  }
  void OnBehaviourPause(const Playable&, const FrameData&) override {
    if (AudioSource* source = m_Source.Get()) source->Stop();
    m_Source.Reset();
  }

 private:
  Ref<AudioClip> m_Clip;
  bool m_Loop;
  Ref<AudioSource> m_Source;
};

class ControlBehaviour final : public PlayableBehaviour {
 public:
  ControlBehaviour(Ref<Scenode> source, bool activate, bool updateDirector)
      : m_Source(std::move(source)), m_Activate(activate), m_UpdateDirector(updateDirector) {}

  void OnBehaviourPlay(const Playable& playable, const FrameData&) override {
    Scenode* source = m_Source.Get();
    if (source == nullptr) return;
    if (m_Activate) source->SetActive(true);
    if (PlayableDirector* director = Director()) {
      // Mode and time are set before Play, so the nested director starts at the clip's local time:
      // a clip with start 2 and clipIn 1, entered at 2.5, gives 1.5.
      director->SetTimeUpdateMode(DirectorUpdateMode::Manual);
      director->SetTime(playable.GetTime());
      director->Play();
    }
  }
  void ProcessFrame(const Playable& playable, const FrameData&, Object*) override {
    if (PlayableDirector* director = Director()) {
      director->SetTime(playable.GetTime());
      director->Evaluate();
    }
  }
  void OnBehaviourPause(const Playable&, const FrameData&) override {
    if (PlayableDirector* director = Director()) director->Pause();
    if (Scenode* source = m_Source.Get(); source != nullptr && m_Activate) source->SetActive(false);
  }
  void OnGraphStop(const Playable&) override {
    if (PlayableDirector* director = Director()) director->Stop();
  }

 private:
  // Looked up at every call, so a director added or removed during play is noticed. Null when
  // updateDirector is off, which skips the director steps above.
  PlayableDirector* Director() const {
    Scenode* source = m_Source.Get();
    return source != nullptr && m_UpdateDirector ? source->GetComponent<PlayableDirector>() : nullptr;
  }

  Ref<Scenode> m_Source;
  bool m_Activate;
  bool m_UpdateDirector;
};

}  // namespace

Playable ActivationTrack::CreateTrackMixer(PlayableGraph graph, Scenode*, int inputCount) {
  return graph.CreatePlayable(std::make_unique<ActivationMixer>(postPlaybackState), inputCount);
}

Playable AnimationPlayableAsset::CreatePlayable(PlayableGraph graph, Scenode*) {
  return graph.CreatePlayable(std::make_unique<AnimationClipBehaviour>(clip), 0);
}

double AnimationPlayableAsset::duration() const {
  const AnimationClip* animation = clip.Get();
  return animation != nullptr ? animation->length() : 0.0;
}

Playable AudioPlayableAsset::CreatePlayable(PlayableGraph graph, Scenode*) {
  return graph.CreatePlayable(std::make_unique<AudioClipBehaviour>(clip, loop), 0);
}

Playable ControlPlayableAsset::CreatePlayable(PlayableGraph graph, Scenode*) {
  // The reference is resolved once, at the build, through the graph's resolver; the behaviour
  // keeps the result.
  Ref<Scenode> source(sourceScenode.Resolve(graph.GetResolver()));
  return graph.CreatePlayable(std::make_unique<ControlBehaviour>(source, active, updateDirector), 0);
}

}  // namespace vg::engine
