/*
 * Drives one running engine and answers the static Time, Application and PhysicsSettings calls
 * from the current runtime's state. The constructor makes the runtime current, installs the frame
 * phases and runs the first start-up hooks; each RunFrame then advances the clocks, runs the
 * phases and carries out the destructions that are due. Shutdown tells the listeners, takes down
 * extensions and objects and saves the settings, and the destructor makes the previous runtime
 * current again. Runtimes nest this way, so they must be destroyed in the reverse order of their
 * construction.
 */
#include "engine/loop/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"
#include "engine/loop/StartupHooks.h"
#include "engine/storage/StoredSettings.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "engine/time/Clock.h"

namespace vg::engine {

Runtime::Runtime(RuntimeOptions options) : m_Options(options) {
  m_Previous = s_Current;
  s_Current = this;
  ObjectRegistry::SetCurrent(&m_Objects);
  m_Objects.SetDeferDestroys(true);
  m_Objects.SetScaledClock([this] { return m_Time.time; });
  SceneManager::SetCurrent(&m_Scenes);
  BehaviourSet::SetCurrent(&m_Behaviours);
  RoutineScheduler::SetCurrent(&m_Routines);
  Random::SetCurrent(&m_Random);

  m_Time.fixedDeltaTime = options.fixedDeltaTime;
  m_Time.maximumDeltaTime = options.maximumDeltaTime;
  m_Time.startupMonotonic = CurrentClock().MonotonicSeconds();
  // The first frame's delta is measured from here, so time spent between construction and the
  // first RunFrame counts in it.
  m_Time.frameMonotonic = m_Time.startupMonotonic;
  m_App.developmentBuild = options.developmentBuild;
  m_App.version = options.version.empty() ? std::string(VG_APP_VERSION) : options.version;
  m_App.screenWidth = options.screenWidth;
  m_App.screenHeight = options.screenHeight;

  m_Loop.AppendPhase("Initialization", [this] { BeginFrame(); });
  m_Loop.AppendPhase("FixedUpdate", [this] { RunFixedSteps(); });
  m_Loop.AppendPhase("Update", [this] {
    // A second Start pass in the frame, for behaviours that appeared after the one in FixedUpdate.
    m_Behaviours.RunStart();
    m_Behaviours.RunUpdate();
  });
  m_Loop.AppendPhase("Routines", [this] {
    m_Routines.RunRoutinePhase(m_Time.frameCount, m_Time.time, Time::realtimeSinceStartupAsDouble());
  });
  m_Loop.AppendPhase("LateUpdate", [this] { m_Behaviours.RunLateUpdate(); });
  m_Loop.AppendPhase("GUI", [this] {
    for (int i = 0; i < m_Options.guiEventsPerFrame; ++i) m_Behaviours.RunGUI();
  });
  m_Loop.AppendPhase("EndOfFrame", [this] { m_Routines.RunEndOfFramePhase(); });

  // A scene's load time is the scaled time of the frame it loads in.
  m_Scenes.SetLoadClock([this] { return m_Time.time; });
  m_Scenes.SetFirstLoadCallbacks(
      [this] {
        // Tells BeginFrame that a scene load came first, so it leaves both scene points to these
        // callbacks.
        m_SceneHooksPending = false;
        StartupHooks::Run(*this, RuntimeInitializeLoadType::BeforeSceneLoad);
      },
      [this] { StartupHooks::Run(*this, RuntimeInitializeLoadType::AfterSceneLoad); });
  // Comes last because a hook may use the runtime: by now its clocks, phases and current pointers
  // are set.
  StartupHooks::Run(*this, RuntimeInitializeLoadType::SubsystemRegistration);
}

Runtime::~Runtime() {
  // Returns at once if Shutdown has run already. The two calls after it then deal with routines
  // and objects made since, while this runtime is still the current one.
  Shutdown();
  m_Routines.StopEverything();
  m_Objects.DestroyAll();
  RoutineScheduler::SetCurrent(m_Previous ? &m_Previous->m_Routines : nullptr);
  BehaviourSet::SetCurrent(m_Previous ? &m_Previous->m_Behaviours : nullptr);
  SceneManager::SetCurrent(m_Previous ? &m_Previous->m_Scenes : nullptr);
  Random::SetCurrent(m_Previous ? &m_Previous->m_Random : nullptr);
  ObjectRegistry::SetCurrent(m_Previous ? &m_Previous->m_Objects : nullptr);
  s_Current = m_Previous;
}

Runtime& Runtime::Current() {
  if (s_Current == nullptr) throw std::logic_error("no engine runtime is running");
  return *s_Current;
}

void Runtime::BeginFrame() {
  if (m_SceneHooksPending) {
    // The first frame came before any scene load: the scene points' hooks run now.
    m_SceneHooksPending = false;
    // Both points are passed in this frame, so a later first load has no hooks left to announce.
    m_Scenes.SetFirstLoadCallbacks(nullptr, nullptr);
    StartupHooks::Run(*this, RuntimeInitializeLoadType::BeforeSceneLoad);
    StartupHooks::Run(*this, RuntimeInitializeLoadType::AfterSceneLoad);
  }
  const double now = CurrentClock().MonotonicSeconds();
  // A clock reading lower than the last one gives a delta of zero, so the unscaled time does not
  // run backwards.
  const double unscaled = std::max(0.0, now - m_Time.frameMonotonic);
  m_Time.frameMonotonic = now;
  ++m_Time.frameCount;
  m_Time.unscaledDeltaTime = unscaled;
  m_Time.unscaledTime += unscaled;
  // The limit applies before the scale. After a stall of 2 s, with a limit of 1/3 and a scale of
  // 0.5, game time gains about 0.167 s while unscaledTime gains the full 2 s. This also bounds how
  // many fixed steps the frame has to catch up with.
  m_Time.deltaTime = std::min(unscaled, m_Time.maximumDeltaTime) * m_Time.timeScale;
  m_Time.time += m_Time.deltaTime;

  // Runs after the clocks have moved, so posted work reads this frame's times, and before the
  // pending keys are taken over, so a key it adds still counts in this frame.
  MainThreadDispatcher::Main().Drain();

  m_App.keysDownThisFrame.clear();
  // The set drops repeats: a key reported twice since the last frame is down once.
  m_App.keysDownThisFrame.insert(m_App.pendingKeys.begin(), m_App.pendingKeys.end());
  m_App.pendingKeys.clear();
}

void Runtime::RunFixedSteps() {
  // Start runs here even in a frame that has no fixed step due.
  m_Behaviours.RunStart();
  // A step of zero or less would never carry fixedTime past the frame's time, and the loop below
  // would not end. The options can bring in such a value, as the constructor does not clamp it.
  if (m_Time.fixedDeltaTime <= 0.0) return;
  // Fixed steps catch up with the scaled time, as far as this frame's time reaches.
  while (m_Time.fixedTime + m_Time.fixedDeltaTime <= m_Time.time + 1e-9) {
    // Advanced first, so the step sees the time it ends at. With steps of 0.02 and a frame
    // reaching 0.05, the steps run at 0.02 and 0.04, and the remaining 0.01 carries over. The 1e-9
    // admits a step whose sum lands just above the frame's time through rounding.
    m_Time.fixedTime += m_Time.fixedDeltaTime;
    m_Time.inFixedStep = true;
    m_Behaviours.RunFixedUpdate();
    // Then the services' steps (the collision world's: trigger notices of this step), in the
    // order they were added. Index-based: a step may add or remove steps.
    for (std::size_t i = 0; i < m_FixedSteps.size(); ++i) {
      // A copy, since a step that adds or removes steps may move or destroy the stored function
      // during the call.
      std::function<void()> step = m_FixedSteps[i].second;
      GuardedCall(nullptr, step);
    }
    m_Time.inFixedStep = false;
  }
}

Runtime::FixedStepId Runtime::AddFixedStep(std::function<void()> step) {
  const FixedStepId id = m_NextFixedStep++;
  m_FixedSteps.emplace_back(id, std::move(step));
  return id;
}

bool Runtime::RemoveFixedStep(FixedStepId id) {
  return std::erase_if(m_FixedSteps, [id](const auto& entry) { return entry.first == id; }) > 0;
}

void Runtime::RunFrame() {
  if (m_ShutDown) return;
  m_Loop.RunFrame();
  // Timed destroys that have come due join the queue before the flush, so they are carried out in
  // this same frame.
  m_Objects.QueueDueDestroys();
  m_Objects.FlushPendingDestroys();
  m_Objects.CollectDestroyed();
}

void Runtime::SetFocus(bool hasFocus) {
  // The state changes before anyone is told, so a handler that asks isFocused gets the new value.
  // A repeated value is not filtered out and is delivered again.
  m_App.focused = hasFocus;
  m_Behaviours.BroadcastFocus(hasFocus);
  m_AppEvents.focusChanged.InvokeGuarded("[Application] focusChanged", hasFocus);
}

void Runtime::SetPause(bool paused) {
  m_App.paused = paused;
  m_Behaviours.BroadcastPause(paused);
  m_AppEvents.pauseChanged.InvokeGuarded("[Application] pauseChanged", paused);
}

void Runtime::NotifyLowMemory() { m_AppEvents.lowMemory.InvokeGuarded("[Application] lowMemory"); }

void Runtime::Shutdown() {
  if (m_ShutDown) return;
  // Set before the handlers are called, so one that calls Shutdown again returns at once.
  m_ShutDown = true;
  m_App.quitting = true;
  m_Behaviours.BroadcastQuit();
  m_AppEvents.quitting.InvokeGuarded("[Application] quitting");
  m_Routines.StopEverything();
  // Newest first. Each leaves the list before it is destroyed, so a destructor that reaches
  // another extension (made again if it has gone already) finds the list in order.
  while (!m_Extensions.empty()) {
    auto [slot, last] = std::move(m_Extensions.back());
    m_Extensions.pop_back();
    m_ExtensionSlots[slot] = nullptr;
    last.reset();
  }
  m_Objects.DestroyAll();
  // Saved last, so values stored by quit handlers or by destructors above are included. The guard
  // matters because the runtime's destructor also comes through here, and an exception must not
  // leave it.
  GuardedCall(nullptr, [] { StoredSettings::Save(); });
}

std::size_t Runtime::NewExtensionSlot() {
  static std::atomic<std::size_t> next{0};
  // Different types may take their first slot on different threads. The numbers only have to be
  // unique, so relaxed ordering is enough.
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Runtime::Adopt(std::size_t slot, std::unique_ptr<RuntimeExtension> extension) {
  // Slots are numbered across the process, so one may lie beyond this runtime's table. Slot 5 with
  // a table of 2 grows it to 6, and the null gaps read as not created in FindExtension.
  if (slot >= m_ExtensionSlots.size()) m_ExtensionSlots.resize(slot + 1, nullptr);
  m_ExtensionSlots[slot] = extension.get();
  m_Extensions.emplace_back(slot, std::move(extension));
}

// ---- routines' clock readings ----

std::int64_t RoutineFrameNow() {
  // Without a runtime the routine clocks read zero instead of throwing.
  Runtime* r = Runtime::TryCurrent();
  return r ? r->TimeData().frameCount : 0;
}
double RoutineScaledNow() {
  Runtime* r = Runtime::TryCurrent();
  return r ? r->TimeData().time : 0.0;
}
double RoutineRealNow() { return Time::realtimeSinceStartupAsDouble(); }

// ---- Time ----

namespace {
// Goes through Current, so accessors built on this or on A throw without a runtime. The real-time
// readings and isPlaying use TryCurrent and give 0 or false.
TimeState& T() { return Runtime::Current().TimeData(); }
ApplicationState& A() { return Runtime::Current().App(); }
}  // namespace

float Time::time() { return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time); }
double Time::timeAsDouble() { return T().inFixedStep ? T().fixedTime : T().time; }
float Time::deltaTime() {
  return static_cast<float>(T().inFixedStep ? T().fixedDeltaTime : T().deltaTime);
}
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
double Time::unscaledTimeAsDouble() { return T().unscaledTime; }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
// The floor keeps the step positive, but it is costly: at 0.0001 a frame of 0.01 s runs about 100
// steps.
void Time::SetFixedDeltaTime(float seconds) { T().fixedDeltaTime = std::max(0.0001f, seconds); }
float Time::maximumDeltaTime() { return static_cast<float>(T().maximumDeltaTime); }
void Time::SetMaximumDeltaTime(float seconds) { T().maximumDeltaTime = std::max(0.0001f, seconds); }
float Time::timeScale() { return static_cast<float>(T().timeScale); }
// Negative scales become 0, which halts game time and the fixed steps while the unscaled clocks
// run on.
void Time::SetTimeScale(float scale) { T().timeScale = std::max(0.0f, scale); }
std::int64_t Time::frameCount() { return T().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
float Time::timeSinceLevelLoad() { return static_cast<float>(timeSinceLevelLoadAsDouble()); }
double Time::timeSinceLevelLoadAsDouble() {
  // A load inside a fixed step is stamped with the frame's time, which may be ahead of the step's:
  // a step at 0.02 in a frame at 0.05 would give -0.03, and reads 0.
  return std::max(0.0, timeAsDouble() - Runtime::Current().Scenes().ActiveSceneLoadTime());
}
double Time::realtimeSinceStartupAsDouble() {
  Runtime* r = Runtime::TryCurrent();
  if (r == nullptr) return 0.0;
  return CurrentClock().MonotonicSeconds() - r->TimeData().startupMonotonic;
}

// ---- Application, PhysicsSettings ----

bool Application::isDevelopmentBuild() { return A().developmentBuild; }
bool Application::isPlaying() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime != nullptr && runtime->App().isPlaying;
}
void Application::SetIsPlayingForTests(bool playing) { A().isPlaying = playing; }
const std::string& Application::version() { return A().version; }
bool Application::runInBackground() { return A().runInBackground; }
void Application::SetRunInBackground(bool value) { A().runInBackground = value; }
int Application::targetFrameRate() { return A().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { A().targetFrameRate = fps; }
bool Application::isFocused() { return A().focused; }
bool Application::isPaused() { return A().paused; }
bool Application::isQuitting() { return A().quitting; }
void Application::Quit() {
  // Only records the request, for whoever drives the frames to see through QuitRequested. The
  // quitting flag and event come with Shutdown.
  A().quitRequested = true;
  ++A().quitRequests;
}
int Application::quitRequestCount() { return A().quitRequests; }
void Application::OpenURL(std::string url) {
  Debug::Log("[Application] OpenURL " + url);
  A().openedUrls.push_back(std::move(url));
}
const std::vector<std::string>& Application::openedURLs() { return A().openedUrls; }

namespace {
// Without a runtime (tools, a subscriber leaving after its runtime ended) the events resolve to
// this set, which nothing raises; the process reset empties it.
ApplicationEvents& DetachedEvents() {
  static ApplicationEvents events;
  return events;
}
// Resolved on each call, so the same accessor leads to another set once the current runtime
// changes. A reference into a runtime's set must not be kept beyond that runtime.
ApplicationEvents& Events() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->AppEvents() : DetachedEvents();
}
}  // namespace

Event<bool>& Application::focusChanged() { return Events().focusChanged; }
Event<bool>& Application::pauseChanged() { return Events().pauseChanged; }
Event<>& Application::quitting() { return Events().quitting; }
Event<>& Application::lowMemory() { return Events().lowMemory; }

void Application::ClearEventsWithoutRuntime() {
  ApplicationEvents& events = DetachedEvents();
  events.focusChanged.Clear();
  events.pauseChanged.Clear();
  events.quitting.Clear();
  events.lowMemory.Clear();
}



// These settings are plain values in the runtime's state, so each new runtime starts from the
// defaults in ApplicationState.
bool PhysicsSettings::autoSimulation() { return A().autoSimulation; }
void PhysicsSettings::SetAutoSimulation(bool value) { A().autoSimulation = value; }
bool PhysicsSettings::autoSyncTransforms() { return A().autoSyncTransforms; }
void PhysicsSettings::SetAutoSyncTransforms(bool value) { A().autoSyncTransforms = value; }
SimulationMode2D PhysicsSettings::simulationMode2D() { return A().simulationMode2D; }
void PhysicsSettings::SetSimulationMode2D(SimulationMode2D mode) { A().simulationMode2D = mode; }

}  // namespace vg::engine
