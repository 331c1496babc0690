/*
 * Plays a timeline asset by building a graph of its unmuted tracks, their clips and the markers,
 * then evaluating it at a moving time. Play registers the director with DirectorRuntime, whose
 * phase calls FrameUpdate; that leads to Advance, which moves or wraps the time, and on to
 * EvaluateGraph, which starts and stops clips, runs the behaviours and sends markers. Callbacks
 * may re-enter the director, so evaluation keeps its own shared pointer to the graph and compares
 * serial numbers after calls to notice that something else took over. Stop tears the graph down
 * and returns to the initial time.
 */
#include "engine/timeline/PlayableDirector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"
#include "engine/timeline/DirectorRuntime.h"
#include "engine/timeline/Signals.h"
#include "engine/timeline/TimelineGraph.h"

namespace vg::engine {

using timeline_detail::ClipRun;
using timeline_detail::GraphData;
using timeline_detail::MarkerRun;
using timeline_detail::PlayableNode;
using timeline_detail::TrackRun;

namespace {

// Inside a clip: from its start up to (not including) its end; at the very end of the timeline
// the clips that end there still count, so a held end keeps them playing.
bool Inside(const ClipRun& clip, double time, double timelineEnd) {
  // With clips 0 to 2 and 2 to 5 in a timeline of 5, time 2 is inside the second clip alone, and
  // time 5 is still inside it because both the time and the clip's end reach the timeline's end.
  if (time < clip.start) return false;
  return time < clip.end || (time >= timelineEnd && clip.end >= timelineEnd);
}

template <class F>
void CallBehaviour(const PlayableDirector* director, PlayableNode* node, F&& call) {
  if (node != nullptr && node->behaviour) GuardedCall(director, [&] { call(*node->behaviour); });
}

}  // namespace

PlayableDirector::PlayableDirector() = default;
PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::Awake() {
  // Testing the asset first keeps a director without one from logging Play's error on awake.
  if (m_PlayOnAwake && m_Asset.IsAlive()) Play();
}

void PlayableDirector::OnDestroy() { Stop(); }

void PlayableDirector::Register() {
  // The flag keeps the director listed once. DirectorRuntime clears it when it drops a director
  // whose graph is gone; a paused director still has its graph and stays listed.
  if (m_Registered) return;
  m_Registered = true;
  DirectorRuntime::Current().Add(*this);
}

double PlayableDirector::duration() const {
  PlayableAsset* asset = m_Asset.Get();
  return asset != nullptr ? asset->duration() : 0.0;
}

void PlayableDirector::SetTime(double time) {
  if (!std::isfinite(time)) {
    Debug::LogError("[PlayableDirector] " + GetName() + ": the time must be finite; it stays " + std::to_string(m_Time),
                    this);
    return;
  }
  m_Time = time;
  // The serial changes even when the same time is set again, so the loop wrap can tell that a
  // callback chose the time.
  ++m_TimeSerial;
  // The next evaluation reports this as seekOccurred and then clears it. Nothing is evaluated
  // here.
  m_Seeked = true;
  if (m_Graph) ArmMarkers(time, false);
}

void PlayableDirector::SetInitialTime(double time) {
  if (std::isfinite(time)) m_InitialTime = time;
}

PlayableGraph PlayableDirector::playableGraph() const {
  return m_Graph ? m_Graph->GraphHandle() : PlayableGraph();
}

// The speed lives on the root node, so without a graph it reads as 1 and a newly built graph does
// not inherit it; RebuildGraph carries it over by hand.
double PlayableDirector::RootSpeed() const {
  return m_Graph && !m_Graph->roots.empty() ? m_Graph->roots[0]->speed : 1.0;
}

// The graph is filled as a local and stored in m_Graph once its tracks and markers are in place,
// so callbacks made during creation do not find it through playableGraph(). The asset is checked
// before anything is built, so a failed build leaves m_Graph as it was.
bool PlayableDirector::BuildGraph() {
  auto* timeline = dynamic_cast<TimelineAsset*>(m_Asset.Get());
  if (timeline == nullptr) {
    Debug::LogError("[PlayableDirector] " + GetName() +
                        (m_Asset.IsAlive() ? ": the asset is not a timeline" : ": no asset to play"),
                    this);
    return false;
  }
  auto graph = std::make_shared<GraphData>();
  graph->resolver = this;
  PlayableGraph handle = graph->GraphHandle();
  const std::vector<TrackAsset*> tracks = timeline->GetOutputTracks();
  Playable root = handle.CreatePlayable(nullptr, static_cast<int>(tracks.size()));
  graph->roots.push_back(graph->NodeOf(root));
  graph->roots[0]->duration = timeline->duration();
  Scenode* owner = node();
  for (TrackAsset* track : tracks) {
    // A muted track contributes neither clips nor markers. The root still has an input for it, but
    // the remaining tracks fill the inputs from the front: with A, muted B and C, C takes input 1
    // and input 2 stays empty.
    if (track->muted) continue;
    const std::vector<TimelineClip*> clips = track->GetClips();
    const int count = static_cast<int>(clips.size());
    Playable mixer = track->CreateTrackMixer(handle, owner, count);
    // A plain mixer stands in when the track gives no usable one, so the code below can rely on
    // run.mixer not being null.
    if (graph->NodeOf(mixer) == nullptr) mixer = handle.CreatePlayable(nullptr, count);
    TrackRun run;
    run.track = Ref<TrackAsset>(track);
    run.mixer = graph->NodeOf(mixer);
    run.mixerHandle = graph->Handle(run.mixer);
    // The list holds at most one entry per clip, so filling it during an evaluation does not
    // allocate.
    run.insideClips.reserve(static_cast<std::size_t>(count));
    // Weights are written by clip index, so a mixer created with fewer inputs than clips is
    // widened; otherwise those writes would run past its arrays.
    if (static_cast<int>(run.mixer->inputs.size()) < count) {
      run.mixer->inputs.resize(static_cast<std::size_t>(count), nullptr);
      run.mixer->weights.resize(static_cast<std::size_t>(count), 0.0f);
    }
    for (int i = 0; i < count; ++i) {
      const TimelineClip& clip = *clips[static_cast<std::size_t>(i)];
      Playable clipPlayable = track->CreateClipPlayable(handle, owner, clip);
      if (graph->NodeOf(clipPlayable) == nullptr) clipPlayable = handle.CreatePlayable(nullptr, 0);
      // Connecting also marks the mixer's weights as touched, which sends the first evaluation of
      // the track through the full clip scan.
      handle.Connect(clipPlayable, mixer, i, 0.0f);
      ClipRun clipRun;
      clipRun.start = clip.start;
      clipRun.end = clip.end();
      clipRun.easeIn = clip.easeInDuration;
      clipRun.easeOut = clip.easeOutDuration;
      clipRun.clipIn = clip.clipIn;
      clipRun.node = graph->NodeOf(clipPlayable);
      clipRun.behaviour = clipRun.node->behaviour.get();
      clipRun.calls = clipRun.node->calls;
      clipRun.node->duration = clip.duration;
      clipRun.node->state = PlayState::Paused;
      run.clips.push_back(clipRun);
      run.clipHandles.push_back(graph->Handle(clipRun.node));
    }
    const int trackIndex = static_cast<int>(graph->tracks.size());
    handle.Connect(mixer, root, trackIndex, 1.0f);
    for (const auto& marker : track->markers()) graph->markers.push_back(MarkerRun{marker, trackIndex});
    graph->tracks.push_back(std::move(run));
  }
  if (TrackAsset* own = timeline->markerTrackIfAny()) {
    // Index -1 marks a marker of the timeline itself; SendMarkers delivers it to the director's
    // own node instead of a bound object.
    for (const auto& marker : own->markers()) graph->markers.push_back(MarkerRun{marker, -1});
  }
  // SendMarkers stops at the first marker later than the time, so ascending order is required.
  // Being stable, the sort keeps markers of equal time in track order.
  std::stable_sort(graph->markers.begin(), graph->markers.end(),
                   [](const MarkerRun& a, const MarkerRun& b) { return a.marker->time < b.marker->time; });
  m_Graph = graph;
  ArmMarkers(m_Time, true);
  for (PlayableNode& n : graph->nodes) {
    const Playable handle = graph->Handle(&n);
    CallBehaviour(this, &n, [&](PlayableBehaviour& b) { b.OnGraphStart(handle); });
  }
  return true;
}

// Decides which markers are still due from the given time on. For time 5, a marker at 5 is due and
// an ordinary one at 4 counts as fired. A retroactive one at 4 becomes due on a fresh pass, while
// a mere seek leaves its state alone, so it is not sent a second time.
void PlayableDirector::ArmMarkers(double time, bool freshPass) {
  for (MarkerRun& run : m_Graph->markers) {
    // A marker sent with emitOnce stays fired across seeks and loops until the graph is rebuilt.
    if (run.emittedOnce) {
      run.fired = true;
      continue;
    }
    const auto* emitter = dynamic_cast<const SignalEmitter*>(run.marker.get());
    const bool retroactive = emitter != nullptr && emitter->retroactive;
    if (run.marker->time >= time) {
      run.fired = false;
    } else if (!retroactive) {
      run.fired = true;
    } else if (freshPass) {
      run.fired = false;
    }
  }
}

// Teardown goes in order: playing clips are paused, then the nodes get OnGraphStop, then
// OnPlayableDestroy. The graph is marked destroyed after these, so handles still work inside the
// callbacks.
void PlayableDirector::DestroyGraph() {
  if (!m_Graph) return;
  std::shared_ptr<GraphData> graph = m_Graph;
  const FrameData info = BaseFrame(0.0, FrameData::EvaluationType::Evaluate);
  // While this is set, Stop, Evaluate, RebuildGraph and EvaluateGraph return at once, so a
  // callback cannot re-enter the teardown through them.
  m_Stopping = true;
  StopPlayingClips(*graph, info);
  for (PlayableNode& n : graph->nodes) {
    const Playable handle = graph->Handle(&n);
    CallBehaviour(this, &n, [&](PlayableBehaviour& b) { b.OnGraphStop(handle); });
  }
  for (PlayableNode& n : graph->nodes) {
    const Playable handle = graph->Handle(&n);
    CallBehaviour(this, &n, [&](PlayableBehaviour& b) { b.OnPlayableDestroy(handle); });
  }
  // The data may outlive this call through another shared pointer, such as that of an evaluation
  // further up the stack; the flag makes handles invalid right away.
  graph->destroyed = true;
  if (m_Graph == graph) m_Graph.reset();
  m_Stopping = false;
}

// EvaluateGraph calls this after raising the frame count and before clearing m_Seeked, so both
// values belong to the evaluation under way. The weight keeps its default of 1, which is what
// mixers receive.
FrameData PlayableDirector::BaseFrame(double deltaTime, FrameData::EvaluationType type) const {
  FrameData info;
  info.frameId = m_Graph ? m_Graph->frameCount : 0;
  info.deltaTime = deltaTime;
  info.effectiveSpeed = RootSpeed();
  info.effectivePlayState = m_State;
  info.evaluationType = type;
  info.seekOccurred = m_Seeked;
  return info;
}

bool PlayableDirector::StopPlayingClips(GraphData& graph, const FrameData& info) {
  const unsigned long long serial = m_EvaluateSerial;
  const unsigned long long timeSerial = m_TimeSerial;
  for (TrackRun& run : graph.tracks) {
    for (ClipRun& clip : run.clips) {
      if (!clip.active) continue;
      // Cleared before the callback, so a nested stop or evaluation does not pause the same clip
      // again.
      clip.active = false;
      clip.node->state = PlayState::Paused;
      FrameData clipInfo = info;
      clipInfo.weight = 0.0f;
      clipInfo.effectivePlayState = PlayState::Paused;
      const Playable handle = graph.Handle(clip.node);
      CallBehaviour(this, clip.node, [&](PlayableBehaviour& b) { b.OnBehaviourPause(handle, clipInfo); });
      // A stop or a pause stops every clip; a pass ending (the loop wrap) yields to a callback
      // that took over.
      if (!m_Stopping && m_State == PlayState::Playing &&
          (serial != m_EvaluateSerial || timeSerial != m_TimeSerial || m_Graph.get() != &graph)) {
        return false;
      }
    }
  }
  return true;
}

void PlayableDirector::Play() {
  if (!m_Asset.IsAlive()) {
    Debug::LogError("[PlayableDirector] " + GetName() + ": no asset to play", this);
    return;
  }
  // Playing again while already playing changes nothing and raises no event. A paused graph goes
  // on from its current time.
  if (m_Graph && m_State == PlayState::Playing) return;
  if (!m_Graph && !BuildGraph()) return;
  m_State = PlayState::Playing;
  m_Graph->roots[0]->state = PlayState::Playing;
  // The first frame is then evaluated with a delta of 0, so the starting time itself is shown
  // before the time moves.
  m_JustPlayed = true;
  Register();
  m_Played.InvokeGuarded("PlayableDirector.played", this);
}

void PlayableDirector::Play(Ref<PlayableAsset> asset) {
  // Another asset stops the current graph first, which also returns the time to the initial one.
  // The same asset goes straight to Play, so a running timeline is not restarted.
  if (asset.Get() != m_Asset.Get()) {
    Stop();
    m_Asset = std::move(asset);
  }
  Play();
}

void PlayableDirector::Pause() {
  if (!m_Graph || m_State != PlayState::Playing) return;
  // The state changes before the clips are stopped; StopPlayingClips breaks off early only in the
  // playing state, so a pause reaches every active clip.
  m_State = PlayState::Paused;
  m_Graph->roots[0]->state = PlayState::Paused;
  std::shared_ptr<GraphData> graph = m_Graph;
  StopPlayingClips(*graph, BaseFrame(0.0, FrameData::EvaluationType::Evaluate));
  m_Paused.InvokeGuarded("PlayableDirector.paused", this);
}

// Unlike Play, this raises no event and does not set m_JustPlayed, so the next frame advances the
// time at once.
void PlayableDirector::Resume() {
  if (!m_Graph || m_State != PlayState::Paused) return;
  m_State = PlayState::Playing;
  m_Graph->roots[0]->state = PlayState::Playing;
  Register();
}

void PlayableDirector::Stop() {
  if (m_Stopping || !m_Graph) return;
  DestroyGraph();
  m_State = PlayState::Paused;
  // The time is reset after the teardown, so callbacks during it still see where the timeline
  // stopped, while listeners of the stopped event see the initial time.
  m_Time = m_InitialTime;
  m_JustPlayed = false;
  m_Stopped.InvokeGuarded("PlayableDirector.stopped", this);
}

// Evaluates at the current time without moving it or changing the play state. A graph is built
// when there is none, and it stays until Stop.
void PlayableDirector::Evaluate() {
  if (m_Stopping) return;
  if (!m_Graph && !BuildGraph()) return;
  EvaluateGraph(0.0, FrameData::EvaluationType::Evaluate);
}

void PlayableDirector::RebuildGraph() {
  if (m_Stopping) return;
  ++m_RebuildCount;
  const bool hadGraph = m_Graph != nullptr;
  // Speed and state are read before the teardown because the speed is lost with the old root. The
  // time is a member of the director and carries on; clips under the play head start again at the
  // next evaluation.
  const double speed = RootSpeed();
  const PlayState state = m_State;
  DestroyGraph();
  if (!hadGraph || !BuildGraph()) return;
  m_Graph->roots[0]->speed = speed;
  m_Graph->roots[0]->state = state;
  if (state == PlayState::Playing) Register();
}

void PlayableDirector::FrameUpdate(const TimeState& time) {
  // A disabled director keeps its graph and its time and goes on from there once enabled.
  if (!m_Graph || m_State != PlayState::Playing || !isActiveAndEnabled()) return;
  if (m_UpdateMode == DirectorUpdateMode::Manual) return;
  if (m_JustPlayed) {
    m_JustPlayed = false;
    EvaluateGraph(0.0, FrameData::EvaluationType::Playback);
    return;
  }
  const double delta = m_UpdateMode == DirectorUpdateMode::UnscaledGameTime ? time.unscaledDeltaTime : time.deltaTime;
  Advance(delta * RootSpeed());
}

void PlayableDirector::Advance(double deltaTime) {
  const double end = m_Graph->roots[0]->duration;  // the asset's, when the graph was built
  double next = m_Time + deltaTime;
  // Wrapping applies to forward motion alone; backward motion is held at 0 further down.
  if (deltaTime > 0 && next >= end) {
    switch (m_Wrap) {
      case DirectorWrapMode::Hold:
        // The director keeps playing at the end: with an end of 10, each later frame computes a
        // time past 10, is set back to 10 and is evaluated again.
        next = end;
        break;
      case DirectorWrapMode::None: {
        // The exact end is evaluated before stopping, so markers placed there are sent and clips
        // ending there get a last frame.
        m_Time = end;
        std::shared_ptr<GraphData> graph = m_Graph;
        EvaluateGraph(deltaTime, FrameData::EvaluationType::Playback);
        // Unless a callback took over (set the time, replayed or stopped), the pass ends here.
        if (m_Graph == graph && m_Time == end && m_State == PlayState::Playing) Stop();
        return;
      }
      case DirectorWrapMode::Loop: {
        // A timeline without length stays at 0; fmod by zero would give a time that is not a
        // number.
        if (end <= 0) {
          next = 0;
          break;
        }
        // The pass ends: markers up to the end, the playing clips stop; then a new pass begins.
        std::shared_ptr<GraphData> graph = m_Graph;
        const unsigned long long timeSerial = m_TimeSerial;
        // No new evaluation has begun yet, so the current serial is passed; a receiver that
        // evaluates raises it and ends the wrap here.
        if (!SendMarkers(*graph, end, m_EvaluateSerial)) return;
        if (!StopPlayingClips(*graph, BaseFrame(deltaTime, FrameData::EvaluationType::Playback))) return;
        if (m_Graph != graph || m_TimeSerial != timeSerial || m_State != PlayState::Playing) return;
        // With an end of 10, a next time of 10.2 becomes 0.2. A step over several lengths, say to
        // 35, lands on 5 and counts as one wrap, so whole passes in between send no markers.
        next = std::fmod(next, end);
        m_Time = next;
        // A time of -1 lies before markers at 0 or later, so those between 0 and the new time are
        // due too, such as one at 0.1 when the pass begins at 0.2.
        ArmMarkers(-1.0, true);
        m_Seeked = true;
        EvaluateGraph(deltaTime, FrameData::EvaluationType::Playback);
        return;
      }
    }
  } else if (next < 0) {
    // With a negative speed the timeline stays at 0 and goes on being evaluated.
    next = 0;
  }
  m_Time = next;
  EvaluateGraph(deltaTime, FrameData::EvaluationType::Playback);
}

Object* PlayableDirector::BoundObject(TrackRun& run) {
  // The serial is raised by each change to the bindings, so the table is searched once per track
  // after a change instead of at every evaluation.
  if (run.bindingSerial != m_BindingSerial) {
    run.bindingSerial = m_BindingSerial;
    run.binding = Ref<Object>();
    // The entry itself, not its live value: a bound object that died since is reported.
    for (const Binding& b : m_Bindings) {
      if (b.key.Get() == run.track.Get()) run.binding = b.value;
    }
    run.resolved = Ref<Object>();
    run.loggedMissing = false;
  }
  if (run.binding.WasDestroyed()) {
    if (!run.loggedMissing) {
      run.loggedMissing = true;
      Debug::LogWarning("[PlayableDirector] " + GetName() + ": the object bound to track " + run.track->GetName() +
                            " has been destroyed; the track is skipped",
                        this);
    }
    return nullptr;
  }
  Object* bound = run.resolved.Get();
  // The resolved object is looked up again when it has gone but the bound object still lives. A
  // lookup that found nothing is repeated on the next call.
  if (bound == nullptr && run.binding.IsAlive()) {
    bound = run.track->ResolveBinding(run.binding.Get());
    run.resolved = Ref<Object>(bound);
  }
  return bound;
}

void PlayableDirector::EvaluateGraph(double deltaTime, FrameData::EvaluationType type) {
  if (!m_Graph || m_Stopping) return;
  // A callback that evaluates nests another evaluation inside this one; the limit ends such
  // recursion before it exhausts the stack. The error is logged once.
  if (m_EvaluateDepth >= kMaxEvaluateDepth) {
    if (!m_LoggedDepth) {
      m_LoggedDepth = true;
      Debug::LogError("[PlayableDirector] " + GetName() + ": evaluations nested " + std::to_string(kMaxEvaluateDepth) +
                          " deep from the timeline's own callbacks; the innermost is skipped",
                      this);
    }
    return;
  }
  std::shared_ptr<GraphData> graph = m_Graph;  // kept: a callback may stop or rebuild
  // Each evaluation takes a new serial, so an outer one sees that a nested one ran and gives up
  // its remaining work.
  const unsigned long long serial = ++m_EvaluateSerial;
  ++m_EvaluateDepth;
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } guard{m_EvaluateDepth};
  ++graph->frameCount;
  const FrameData info = BaseFrame(deltaTime, type);
  // Cleared before any callback runs, so a time set from a callback is reported by the following
  // evaluation.
  m_Seeked = false;
  const double time = m_Time;
  const double end = graph->roots[0]->duration;
  graph->roots[0]->time = time;
  // Whether a callback set the time, evaluated, stopped or rebuilt: this evaluation then ends.
  auto interrupted = [&] { return serial != m_EvaluateSerial || m_Graph != graph; };

  for (TrackRun& run : graph->tracks) {
    if (!run.track.IsAlive()) continue;
    Object* bound = BoundObject(run);
    // A track that was never bound still runs and passes null as its player data; one whose bound
    // object was destroyed is skipped.
    if (bound == nullptr && run.binding.WasDestroyed()) continue;
    PlayableNode* mixer = run.mixer;
    const Playable& mixerHandle = run.mixerHandle;
    // Clips the play head left stop first, then the clips it entered start, each in clip order.
    // The scans work on locals: their byte stores would otherwise make the compiler reload the
    // vectors' bounds on every clip.
    bool changed = false;
    ClipRun* const clips = run.clips.data();
    float* const weights = mixer->weights.data();
    // No clip starts or ends strictly between steadyFrom and steadyUntil, so the set of clips
    // under the play head cannot have changed. The timeline's end is excluded because Inside
    // treats it differently, and touched weights need the full scan to be written again.
    if (time >= run.steadyFrom && time < run.steadyUntil && time < end && !mixer->weightsTouched) {
      // The same clips as at the last evaluation (every other one weighs 0 already and is not
      // playing): their weights and times move, and those a pause stopped start again.
      for (const std::size_t i : run.insideClips) {
        ClipRun& clip = clips[i];
        weights[i] = TimelineClip::Weight(clip.start, clip.end, clip.easeIn, clip.easeOut, time);
        clip.node->time = time - clip.start + clip.clipIn;
        // A clip that is inside but not active was stopped by a pause and has to start again.
        changed = changed || !clip.active;
      }
    } else {
      mixer->weightsTouched = false;
      run.insideClips.clear();
      // The infinities remain when no edge lies on that side, as before the first clip or after
      // the last one.
      double steadyFrom = -std::numeric_limits<double>::infinity();
      double steadyUntil = std::numeric_limits<double>::infinity();
      const std::size_t clipCount = run.clips.size();
      for (std::size_t i = 0; i < clipCount; ++i) {
        ClipRun& clip = clips[i];
        const bool inside = Inside(clip, time, end);
        clip.inside = inside;
        if (inside) {
          weights[i] = TimelineClip::Weight(clip.start, clip.end, clip.easeIn, clip.easeOut, time);
          clip.node->time = time - clip.start + clip.clipIn;
          run.insideClips.push_back(i);
        } else {
          weights[i] = 0.0f;
        }
        changed = changed || inside != clip.active;
        // The nearest start or end on either side of the time.
        for (const double edge : {clip.start, clip.end}) {
          // An edge equal to the time belongs to the left side, since a clip starting there is
          // already inside. Clips 0 to 2 and 3 to 5 at time 2.5 give a steady range from 2 up to
          // 3.
          if (edge <= time) {
            steadyFrom = std::max(steadyFrom, edge);
          } else {
            steadyUntil = std::min(steadyUntil, edge);
          }
        }
      }
      run.steadyFrom = steadyFrom;
      run.steadyUntil = steadyUntil;
    }
    for (int entering = 0; changed && entering < 2; ++entering) {
      for (std::size_t i = 0; i < run.clips.size(); ++i) {
        ClipRun& clip = run.clips[i];
        // Skips clips whose state is already right and those that belong to the other round: round
        // 0 handles leaving clips, round 1 entering ones.
        if (clip.inside == clip.active || clip.inside != (entering == 1)) continue;
        clip.active = clip.inside;
        clip.node->state = clip.inside ? PlayState::Playing : PlayState::Paused;
        FrameData clipInfo = info;
        clipInfo.weight = mixer->weights[i];
        const Playable& handle = run.clipHandles[i];
        if (clip.inside) {
          CallBehaviour(this, clip.node, [&](PlayableBehaviour& b) { b.OnBehaviourPlay(handle, clipInfo); });
        } else {
          CallBehaviour(this, clip.node, [&](PlayableBehaviour& b) { b.OnBehaviourPause(handle, clipInfo); });
        }
        if (interrupted()) return;
      }
    }
    // Only clips the play head is inside can be playing now (a callback may have paused them).
    if (mixer->calls.prepare) {
      CallBehaviour(this, mixer, [&](PlayableBehaviour& b) { b.PrepareFrame(mixerHandle, info); });
      if (interrupted()) return;
    }
    FrameData clipInfo = info;
    for (const std::size_t i : run.insideClips) {
      const ClipRun& clip = run.clips[i];
      // Pausing from a callback does not count as an interruption but clears the active flags, so
      // the flag is tested again for each clip.
      if (!clip.active || clip.behaviour == nullptr || !clip.calls.prepare) continue;
      clipInfo.weight = mixer->weights[i];
      GuardedCall(this, [&] { clip.behaviour->PrepareFrame(run.clipHandles[i], clipInfo); });
      if (interrupted()) return;
    }
    for (const std::size_t i : run.insideClips) {
      const ClipRun& clip = run.clips[i];
      if (!clip.active || clip.behaviour == nullptr || !clip.calls.process) continue;
      clipInfo.weight = mixer->weights[i];
      GuardedCall(this, [&] { clip.behaviour->ProcessFrame(run.clipHandles[i], clipInfo, bound); });
      if (interrupted()) return;
    }
    if (mixer->calls.process) {
      CallBehaviour(this, mixer, [&](PlayableBehaviour& b) { b.ProcessFrame(mixerHandle, info, bound); });
      if (interrupted()) return;
    }
  }
  // Markers go out after all tracks, so receivers find this frame's clips already processed. An
  // interrupted evaluation does not get here and leaves its markers due.
  SendMarkers(*graph, time, serial);
}

bool PlayableDirector::SendMarkers(GraphData& graph, double time, unsigned long long serial) {
  for (MarkerRun& run : graph.markers) {
    if (run.marker->time > time) break;
    if (run.fired) continue;
    // Set before the notification, so an evaluation started by a receiver does not send this
    // marker again. It also stays set when no receiver is found.
    run.fired = true;
    const auto* notification = dynamic_cast<const INotification*>(run.marker.get());
    if (notification == nullptr) continue;
    if (const auto* emitter = dynamic_cast<const SignalEmitter*>(notification); emitter && emitter->emitOnce) {
      run.emittedOnce = true;
    }
    Scenode* target = node();
    Object* context = this;
    if (run.track >= 0) {
      TrackRun& track = graph.tracks[static_cast<std::size_t>(run.track)];
      Object* bound = BoundObject(track);
      if (bound == nullptr) continue;
      target = ResolveBoundObject<Scenode>(bound);
      context = bound;
    }
    if (target == nullptr) continue;
    std::vector<INotificationReceiver*> receivers;
    target->GetComponents<INotificationReceiver>(receivers);
    const Playable origin = graph.Handle(graph.roots[0]);
    for (INotificationReceiver* receiver : receivers) {
      GuardedCall(this, [&] { receiver->OnNotify(origin, *notification, context); });
      // The remaining receivers and markers are dropped once a receiver has evaluated, stopped or
      // rebuilt; the false result also keeps Advance from wrapping.
      if (serial != m_EvaluateSerial || m_Graph.get() != &graph) return false;
    }
  }
  return true;
}

void PlayableDirector::SetGenericBinding(Object* key, Object* value) {
  if (key == nullptr) {
    Debug::LogError("[PlayableDirector] " + GetName() + ": SetGenericBinding needs a track (or output) as its key", this);
    return;
  }
  // Makes every track look up its binding again on its next use.
  ++m_BindingSerial;
  for (Binding& binding : m_Bindings) {
    if (binding.key.Get() == key) {
      binding.value = Ref<Object>(value);
      return;
    }
  }
  // Entries of destroyed keys are removed before the limit is tested, so they do not use up room
  // for new ones.
  std::erase_if(m_Bindings, [](const Binding& b) { return !b.key.IsAlive(); });
  if (m_Bindings.size() >= kMaxBindings) {
    Debug::LogError("[PlayableDirector] " + GetName() + ": too many bindings (" + std::to_string(kMaxBindings) + ")",
                    this);
    return;
  }
  m_Bindings.push_back(Binding{Ref<Object>(key), Ref<Object>(value)});
}

Object* PlayableDirector::GetGenericBinding(Object* key) const {
  if (key == nullptr) return nullptr;
  for (const Binding& binding : m_Bindings) {
    if (binding.key.Get() == key) return binding.value.Get();
  }
  return nullptr;
}

void PlayableDirector::ClearGenericBinding(Object* key) {
  ++m_BindingSerial;
  std::erase_if(m_Bindings, [&](const Binding& b) { return !b.key.IsAlive() || b.key.Get() == key; });
}

void PlayableDirector::SetReferenceValue(const std::string& name, Object* value) {
  for (Reference& reference : m_References) {
    if (reference.name == name) {
      // A null value still keeps the name held, so an ExposedReference resolves to null instead of
      // its default; ClearReferenceValue brings the default back.
      reference.value = Ref<Object>(value);
      return;
    }
  }
  // The limit concerns new names; a name already held can be given another value even when the
  // table is full.
  if (m_References.size() >= kMaxBindings) {
    Debug::LogError("[PlayableDirector] " + GetName() + ": too many exposed references (" +
                        std::to_string(kMaxBindings) + ")",
                    this);
    return;
  }
  m_References.push_back(Reference{name, Ref<Object>(value)});
}

Object* PlayableDirector::GetReferenceValue(const std::string& name, bool& idValid) const {
  for (const Reference& reference : m_References) {
    if (reference.name == name) {
      // Reported as held even if the object is null or gone, which is how the caller tells this
      // from an unknown name.
      idValid = true;
      return reference.value.Get();
    }
  }
  idValid = false;
  return nullptr;
}

void PlayableDirector::ClearReferenceValue(const std::string& name) {
  std::erase_if(m_References, [&](const Reference& r) { return r.name == name; });
}

}  // namespace vg::engine
