#pragma once
// Plays a timeline asset: builds its playable graph, advances its time on the engine clock in the
// "Directors" phase of the frame (after Update and the routines, before the tweens and
// LateUpdate) and evaluates the graph.
//
// Time is a double. Per frame a playing director advances by the frame's scaled (GameTime) or
// unscaled (UnscaledGameTime) delta times the root playable's speed; Manual directors move only
// through SetTime and Evaluate. The first frame after Play evaluates at the current time without
// advancing. At the end of the timeline the wrap mode decides: Hold stays at the end and keeps
// evaluating, Loop wraps to the start (a new pass: the playing clips stop, the markers re-arm,
// the clips at the new time start again), None evaluates the end and stops. A root speed of 0
// keeps the director playing and its graph evaluated every frame while time stands still.
//
// Evaluation, per track in order: each clip's input weight is set, the clips the play head left
// get OnBehaviourPause and then those it entered OnBehaviourPlay (each in clip order); then PrepareFrame on the mixer and the
// playing clips, ProcessFrame on the playing clips and then the mixer, with the track's bound
// object. Then the markers the play head reached since the last evaluation are sent to the
// receivers, in time order, once per pass (a frame that jumps over a marker still sends it;
// setting the time back re-arms the markers after it). A callback may set the time, evaluate,
// pause, stop or rebuild: an evaluation started from inside a callback evaluates the whole graph
// at the new time, and the evaluation it interrupted ends there (nesting is bounded).
//
// Pause and Stop stop the playing clips (OnBehaviourPause); Resume and Play start them again at
// the next evaluation. Stop also ends the graph (OnGraphStop and OnPlayableDestroy on every
// behaviour), sets the time back to initialTime and raises `stopped` once. A track whose bound
// object has been destroyed is skipped, with one log line.

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/loop/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/timeline/ExposedReference.h"
#include "engine/timeline/Playable.h"
#include "engine/timeline/TimelineAsset.h"

namespace vg::engine {

namespace timeline_detail {
struct GraphData;
struct MarkerRun;
struct TrackRun;
}  // namespace timeline_detail

enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };
enum class DirectorUpdateMode { GameTime = 1, UnscaledGameTime = 2, Manual = 3 };

class PlayableDirector final : public Behaviour, public IExposedPropertyTable {
 public:
  static constexpr std::size_t kMaxBindings = 4096;
  static constexpr int kMaxEvaluateDepth = 8;

  PlayableDirector();
  ~PlayableDirector() override;

  PlayableAsset* playableAsset() const { return m_Asset.Get(); }
  // Takes effect at the next build of the graph (Play after Stop, RebuildGraph).
  void SetPlayableAsset(Ref<PlayableAsset> asset) { m_Asset = std::move(asset); }

  void Play();
  // Stops what plays, then plays `asset`.
  void Play(Ref<PlayableAsset> asset);
  void Pause();
  void Resume();
  void Stop();
  // Builds the graph when there is none, and evaluates it at the current time now.
  void Evaluate();
  // Builds the graph again from the asset (fresh behaviours), keeping time and state.
  void RebuildGraph();
  // How many times RebuildGraph ran (with or without a graph to rebuild).
  int rebuildCount() const { return m_RebuildCount; }

  PlayState state() const { return m_State; }
  PlayState GetPlayState() const { return m_State; }
  double time() const { return m_Time; }
  // Takes effect at the next evaluation; markers after the new time are re-armed.
  void SetTime(double time);
  double initialTime() const { return m_InitialTime; }
  void SetInitialTime(double time);
  // The asset's duration now (a playing graph keeps the one it was built with).
  double duration() const;
  DirectorWrapMode extrapolationMode() const { return m_Wrap; }
  void SetExtrapolationMode(DirectorWrapMode mode) { m_Wrap = mode; }
  DirectorUpdateMode timeUpdateMode() const { return m_UpdateMode; }
  void SetTimeUpdateMode(DirectorUpdateMode mode) { m_UpdateMode = mode; }
  bool playOnAwake() const { return m_PlayOnAwake; }
  void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

  // Valid from the first Play or Evaluate until Stop.
  PlayableGraph playableGraph() const;

  Event<PlayableDirector*>& played() { return m_Played; }
  Event<PlayableDirector*>& paused() { return m_Paused; }
  Event<PlayableDirector*>& stopped() { return m_Stopped; }

  // Bindings of tracks (the key: a track, or an output's sourceObject) to scene objects.
  void SetGenericBinding(Object* key, Object* value);
  Object* GetGenericBinding(Object* key) const;
  void ClearGenericBinding(Object* key);

  // Exposed references of the asset, by name.
  void SetReferenceValue(const std::string& name, Object* value) override;
  Object* GetReferenceValue(const std::string& name, bool& idValid) const override;
  void ClearReferenceValue(const std::string& name) override;

  // One frame of the "Directors" phase (DirectorRuntime calls it).
  void FrameUpdate(const TimeState& time);

 protected:
  void Awake() override;
  void OnDestroy() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  friend void RegisterTimelineTypes();
  friend class DirectorRuntime;
  struct Binding {
    Ref<Object> key;
    Ref<Object> value;
  };
  struct Reference {
    std::string name;
    Ref<Object> value;
  };

  bool BuildGraph();
  // Ends the graph: the playing clips stop, then OnGraphStop and OnPlayableDestroy run.
  void DestroyGraph();
  void Advance(double deltaTime);
  void EvaluateGraph(double deltaTime, FrameData::EvaluationType type);
  // Sends the armed markers up to `time`; false when a receiver interrupted the evaluation.
  bool SendMarkers(timeline_detail::GraphData& graph, double time, unsigned long long serial);
  // Stops the playing clips; false when, at the end of a loop pass, a callback took over.
  bool StopPlayingClips(timeline_detail::GraphData& graph, const FrameData& info);
  // Markers at or after `time` fire again; those before it are passed (a fresh pass: all of
  // them but the retroactive ones).
  void ArmMarkers(double time, bool freshPass);
  Object* BoundObject(timeline_detail::TrackRun& run);
  FrameData BaseFrame(double deltaTime, FrameData::EvaluationType type) const;
  double RootSpeed() const;
  void Register();

  Ref<PlayableAsset> m_Asset;
  std::shared_ptr<timeline_detail::GraphData> m_Graph;
  PlayState m_State = PlayState::Paused;
  double m_Time = 0.0;
  double m_InitialTime = 0.0;
  DirectorWrapMode m_Wrap = DirectorWrapMode::Hold;
  DirectorUpdateMode m_UpdateMode = DirectorUpdateMode::GameTime;
  bool m_PlayOnAwake = true;
  bool m_JustPlayed = false;
  bool m_Seeked = false;
  bool m_Stopping = false;
  bool m_Registered = false;
  bool m_LoggedDepth = false;
  int m_EvaluateDepth = 0;
  int m_RebuildCount = 0;
  unsigned long long m_EvaluateSerial = 0;
  unsigned long long m_TimeSerial = 0;
  unsigned m_BindingSerial = 1;
  std::vector<Binding> m_Bindings;
  std::vector<Reference> m_References;
  Event<PlayableDirector*> m_Played;
  Event<PlayableDirector*> m_Paused;
  Event<PlayableDirector*> m_Stopped;
};

}  // namespace vg::engine
