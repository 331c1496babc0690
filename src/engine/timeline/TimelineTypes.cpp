/*
 * Enters the timeline's asset types and its two components in the shared type registry, each under
 * a name and with its base type, and attaches the member fields that some of them register. It
 * keeps no state of its own.
 */
#include "engine/timeline/TimelineTypes.h"

#include "engine/object/TypeRegistry.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/Signals.h"
#include "engine/timeline/Tracks.h"

namespace vg::engine {

void RegisterTimelineTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  // Among the types listed here a base stands above those derived from it: PlayableAsset, then
  // TrackAsset, then the tracks.
  types.Register<PlayableAsset, DataObject>("PlayableAsset");
  types.Register<TimelineAsset, PlayableAsset>("TimelineAsset");
  types.Register<TrackAsset, PlayableAsset>("TrackAsset");
  types.Register<ActivationTrack, TrackAsset>("ActivationTrack");
  types.Register<AnimationTrack, TrackAsset>("AnimationTrack");
  types.Register<AudioTrack, TrackAsset>("AudioTrack");
  types.Register<ControlTrack, TrackAsset>("ControlTrack");
  types.Register<SignalTrack, TrackAsset>("SignalTrack");
  types.Register<ActivationPlayableAsset, PlayableAsset>("ActivationPlayableAsset");
  types.Register<AnimationPlayableAsset, PlayableAsset>("AnimationPlayableAsset");
  types.Register<AudioPlayableAsset, PlayableAsset>("AudioPlayableAsset").Field("loop", &AudioPlayableAsset::loop);
  types.Register<ControlPlayableAsset, PlayableAsset>("ControlPlayableAsset")
      .Field("active", &ControlPlayableAsset::active)
      .Field("updateDirector", &ControlPlayableAsset::updateDirector);
  types.Register<SignalAsset, DataObject>("SignalAsset");
  // The field name is a plain string, so renaming the member leaves the registered name as it was.
  types.Register<SignalReceiver, Behaviour>("SignalReceiver").Field("m_Events", &SignalReceiver::m_Events);
  types.Register<PlayableDirector, Behaviour>("PlayableDirector")
      .Field("m_PlayOnAwake", &PlayableDirector::m_PlayOnAwake)
      .Field("m_InitialTime", &PlayableDirector::m_InitialTime);
}

}  // namespace vg::engine
