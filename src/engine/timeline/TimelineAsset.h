#pragma once
// Timeline assets: a timeline holds tracks, a track holds clips (each with its own clip asset)
// and markers. Assets are data objects built in code or registered by type; a director plays
// them (PlayableDirector.h).
//
// A custom track declares the type of object it is bound to, the clip asset type it accepts and
// its mixer:
//
//   struct FadeBehaviour : PlayableBehaviour { float alpha = 1; void ProcessFrame(...) override; };
//   class FadeClip : public ClipAssetOf<FadeBehaviour> {};      // `behaviour` is copied per clip
//   class FadeTrack : public TrackAssetOf<CanvasGroup, FadeClip> {
//     Playable CreateTrackMixer(PlayableGraph g, Scenode* owner, int inputs) override {
//       return ScriptPlayable<FadeMixer>::Create(g, inputs);   // default: a plain mixer
//     }
//   };
//
// Editing an asset takes effect when a director builds (or rebuilds) its graph.

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/DataObject.h"
#include "engine/scene/Scenode.h"
#include "engine/timeline/Playable.h"

namespace vg::engine {

class TrackAsset;
class TimelineAsset;

// An asset that makes a playable: a clip's asset, a track, a timeline.
class PlayableAsset : public DataObject {
 public:
  // The playable of one clip. This base makes a plain playable without a behaviour.
  virtual Playable CreatePlayable(PlayableGraph graph, Scenode* owner);
  // The asset's own length in seconds (0: none).
  virtual double duration() const { return 0.0; }
};

// A clip asset whose playable runs a copy of `behaviour` (the settings authored on the clip).
template <class TBehaviour>
class ClipAssetOf : public PlayableAsset {
 public:
  TBehaviour behaviour;
  Playable CreatePlayable(PlayableGraph graph, Scenode*) override {
    return ScriptPlayable<TBehaviour>::Create(graph, behaviour);
  }
};

class TimelineClip {
 public:
  double start = 0.0;
  double duration = 0.0;
  // Seconds into the asset at which the clip starts.
  double clipIn = 0.0;
  // Ramps of the clip's input weight at its start and end (0: none).
  double easeInDuration = 0.0;
  double easeOutDuration = 0.0;
  std::string displayName;
  Ref<PlayableAsset> asset;

  double end() const { return start + duration; }
  TrackAsset* GetParentTrack() const { return m_Track; }
  // The clip's input weight at timeline time `time`: 0 outside, 1 inside, ramped linearly
  // over the ease-in and ease-out durations.
  float EvaluateWeight(double time) const { return Weight(start, end(), easeInDuration, easeOutDuration, time); }
  static float Weight(double start, double end, double easeIn, double easeOut, double time) {
    if (time < start || time > end) return 0.0f;
    double weight = 1.0;
    if (easeIn > 0 && time < start + easeIn) weight = (time - start) / easeIn;
    if (easeOut > 0 && time > end - easeOut && (end - time) / easeOut < weight) weight = (end - time) / easeOut;
    return weight < 0 ? 0.0f : static_cast<float>(weight);
  }
  // The asset's local time at timeline time `time`.
  double ToLocalTime(double time) const { return time - start + clipIn; }

 private:
  friend class TrackAsset;
  TrackAsset* m_Track = nullptr;
};

// What the timeline passes to markers' receivers.
class INotification {
 public:
  virtual ~INotification() = default;
};

class IMarker {
 public:
  virtual ~IMarker() = default;
  virtual double Time() const = 0;
  virtual TrackAsset* parent() const = 0;
};

class Marker : public IMarker {
 public:
  double time = 0.0;
  double Time() const override { return time; }
  TrackAsset* parent() const override { return m_Track; }

 private:
  friend class TrackAsset;
  TrackAsset* m_Track = nullptr;
};

// A component on a track's bound node (or the director's node for the timeline's own markers)
// that hears the markers the play head passes.
class INotificationReceiver {
 public:
  virtual ~INotificationReceiver() = default;
  virtual void OnNotify(const Playable& origin, const INotification& notification, Object* context) = 0;
};

class TrackAsset : public PlayableAsset {
 public:
  static constexpr std::size_t kMaxClips = 4096;
  static constexpr std::size_t kMaxMarkers = 4096;

  bool muted = false;

  TimelineAsset* timelineAsset() const { return m_Timeline.Get(); }

  // A clip with an existing asset; null (logged) when the track does not take that asset type.
  TimelineClip* CreateClip(Ref<PlayableAsset> asset, double start, double duration);
  // A clip with a new asset of type T.
  template <class T>
  TimelineClip* CreateClip(double start, double duration) {
    return CreateClip(Ref<PlayableAsset>(Object::Create<T>()), start, duration);
  }
  bool DeleteClip(const TimelineClip* clip);
  std::vector<TimelineClip*> GetClips() const;
  int clipCount() const { return static_cast<int>(m_Clips.size()); }

  template <class T>
  T* CreateMarker(double time) {
    auto marker = std::make_shared<T>();
    marker->time = time;
    T* raw = marker.get();
    return AddMarker(std::move(marker)) ? raw : nullptr;
  }
  bool DeleteMarker(const IMarker* marker);
  std::vector<IMarker*> GetMarkers() const;
  int markerCount() const { return static_cast<int>(m_Markers.size()); }
  // Shared with the graphs built from the track, so a marker deleted meanwhile stays readable.
  const std::vector<std::shared_ptr<Marker>>& markers() const { return m_Markers; }

  // The end of the last clip or marker.
  double end() const;

  // The type of object the track is bound to (null: any object).
  virtual const std::type_info* boundType() const { return nullptr; }
  // The object the track works on, from the object bound to it (a node's component, ...).
  virtual Object* ResolveBinding(Object* bound) const { return bound; }
  virtual bool AcceptsClipAsset(const PlayableAsset& asset) const { return true; }
  // The track's mixer: by default a playable without a behaviour with one input per clip.
  virtual Playable CreateTrackMixer(PlayableGraph graph, Scenode* owner, int inputCount);
  // The playable of one clip: by default the clip asset's.
  virtual Playable CreateClipPlayable(PlayableGraph graph, Scenode* owner, const TimelineClip& clip);

 protected:
  void OnDestroy() override;

 private:
  friend class TimelineAsset;
  bool AddMarker(std::shared_ptr<Marker> marker);

  Ref<TimelineAsset> m_Timeline;
  std::vector<std::unique_ptr<TimelineClip>> m_Clips;
  std::vector<std::shared_ptr<Marker>> m_Markers;
};

// The object of type T that `bound` stands for: itself, a node's component of type T, a
// component's node (T = Scenode) or a sibling component; null when there is none.
template <class T>
T* ResolveBoundObject(Object* bound) {
  if (bound == nullptr) return nullptr;
  if (auto* direct = dynamic_cast<T*>(bound)) return direct;
  Scenode* node = dynamic_cast<Scenode*>(bound);
  if (node == nullptr) {
    if (auto* component = dynamic_cast<Component*>(bound)) node = component->node();
  }
  if (node == nullptr) return nullptr;
  if constexpr (std::is_same_v<T, Scenode>) {
    return node;
  } else {
    return node->GetComponent<T>();
  }
}

// A track bound to a TBound that takes clip assets of type TClip (void: any).
template <class TBound, class TClip = void>
class TrackAssetOf : public TrackAsset {
 public:
  using BoundType = TBound;
  using ClipType = TClip;
  const std::type_info* boundType() const override { return &typeid(TBound); }
  Object* ResolveBinding(Object* bound) const override { return ResolveBoundObject<TBound>(bound); }
  bool AcceptsClipAsset(const PlayableAsset& asset) const override {
    if constexpr (std::is_void_v<TClip>) {
      return true;
    } else {
      return dynamic_cast<const TClip*>(&asset) != nullptr;
    }
  }
  // A clip with a new clip asset of the track's clip type.
  TimelineClip* CreateDefaultClip(double start, double duration)
    requires(!std::is_void_v<TClip>)
  {
    return CreateClip<TClip>(start, duration);
  }
};

// One output of a timeline: a track by name, and the type of object it binds to.
struct PlayableBinding {
  std::string streamName;
  Ref<Object> sourceObject;  // the track
  const std::type_info* outputTargetType = nullptr;
};

class TimelineAsset final : public PlayableAsset {
 public:
  static constexpr std::size_t kMaxTracks = 1024;

  template <class T>
  T* CreateTrack(std::string name) {
    static_assert(std::is_base_of_v<TrackAsset, T>);
    Ref<T> track = Object::Create<T>();
    track->SetName(std::move(name));
    return AdoptTrack(Ref<TrackAsset>(track)) ? track.Get() : nullptr;
  }
  bool DeleteTrack(TrackAsset* track);
  std::vector<TrackAsset*> GetRootTracks() const;
  // The tracks that write to an output, in order (every track: groups are not kept).
  std::vector<TrackAsset*> GetOutputTracks() const { return GetRootTracks(); }
  int outputTrackCount() const { return static_cast<int>(m_Tracks.size()); }
  std::vector<PlayableBinding> outputs() const;
  // The timeline's own marker list; its markers reach the receivers on the director's node.
  TrackAsset* markerTrack();
  TrackAsset* markerTrackIfAny() const { return m_MarkerTrack.Get(); }

  // The end of the last clip or marker, or the fixed duration when one is set.
  double duration() const override;
  void SetFixedDuration(double seconds) { m_FixedDuration = seconds; }

 protected:
  void OnDestroy() override;

 private:
  bool AdoptTrack(Ref<TrackAsset> track);

  std::vector<Ref<TrackAsset>> m_Tracks;
  Ref<TrackAsset> m_MarkerTrack;
  double m_FixedDuration = 0.0;
};

}  // namespace vg::engine
