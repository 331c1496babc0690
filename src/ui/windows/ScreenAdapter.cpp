/*
 * Measures the screen and raises the ratio to the engine and to this layer's subscribers. Update
 * compares the size with the last one and calls SetDirty, which stores it and goes on to
 * SetScreenRatio; OnEnable and ForceUpdate call SetDirty without comparing. The adapter is created
 * on demand by Init, which Add calls, so a subscriber need not set anything up. Subscribers and
 * adapter share one state per runtime.
 */
#include "ui/windows/ScreenAdapter.h"

#include "core/runtime/PerRuntime.h"
#include "engine/app/Screen.h"
#include "engine/app/ScreenRatio.h"
#include "engine/loop/Application.h"
#include "engine/scene/Scenode.h"

namespace vg::ui {

namespace {

class ScreenAdapterState final : public core::PerRuntime<ScreenAdapterState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() {
    onScreenChanged.Clear();
    instance = nullptr;
  }

  // The ratio itself is the engine's (engine::ScreenRatio), which world cameras hear.
  engine::Event<float> onScreenChanged;
  engine::Ref<ScreenAdapter> instance;
};

ScreenAdapterState& S() { return ScreenAdapterState::Get(); }

constexpr const char* kEventName = "ScreenAdapter.OnScreenChanged";

}  // namespace

void ScreenAdapter::ScreenChangedEvent::Add(Handler handler) const {
  if (!handler) return;
  // Before the subscription, so that a measurement raised while the adapter is being created does
  // not reach this handler in addition to the direct call below.
  Init();
  S().onScreenChanged.Add(handler);
  try {
    handler(engine::ScreenRatio::value());
  } catch (...) {
    // A handler that throws is reported and stays subscribed; the exception does not reach the
    // caller of Add.
    engine::ReportHandlerFailure(kEventName);
  }
}

void ScreenAdapter::ScreenChangedEvent::Remove(const Handler& handler) const { S().onScreenChanged.Remove(handler); }

float ScreenAdapter::ScreenRatio() { return engine::ScreenRatio::value(); }

void ScreenAdapter::SetScreenRatio(float ratio) {
  engine::ScreenRatio::Raise(ratio);
  S().onScreenChanged.InvokeGuarded(kEventName, ratio);
}

ScreenAdapter* ScreenAdapter::Instance() {
  ScreenAdapterState* state = ScreenAdapterState::TryGet();
  return state != nullptr ? state->instance.Get() : nullptr;
}

void ScreenAdapter::Init() {
  if (Instance() != nullptr || !engine::Application::isPlaying()) return;
  engine::Scenode::Create("ScreenAdapter")->AddComponent<ScreenAdapter>();
}

void ScreenAdapter::ForceUpdate() {
  if (ScreenAdapter* adapter = Instance()) adapter->SetDirty();
}

void ScreenAdapter::Awake() {
  node()->SetHideFlags(engine::HideFlags::HideAndDontSave);
  ScreenAdapterState& state = S();
  if (state.instance != nullptr && state.instance.Get() != this) {
    // A second adapter neither measures nor raises before its object goes at the frame's end.
    SetEnabled(false);
    engine::Object::Destroy(node());
    return;
  }
  state.instance = this;
  node()->DontDestroyOnLoad();
}

// Enabling measures even if the size is the same, so subscribers hear the ratio again.
void ScreenAdapter::OnEnable() { SetDirty(); }

void ScreenAdapter::Update() {
  if (engine::Screen::width() != m_Width || engine::Screen::height() != m_Height) SetDirty();
}

void ScreenAdapter::OnDestroy() {
  // A second adapter removed by Awake also gets here and must leave the slot of the first alone.
  if (ScreenAdapterState* state = ScreenAdapterState::TryGet(); state != nullptr && state->instance.Get() == this) {
    state->instance = nullptr;
  }
}

void ScreenAdapter::SetDirty() {
  // Stored before the event is raised, so handlers reading width() and height() see the new size
  // and the next Update finds no difference.
  m_Width = engine::Screen::width();
  m_Height = engine::Screen::height();
  // The casts keep the fraction: 1080 x 1920 gives 0.5625, where integer division would give 0.
  SetScreenRatio(static_cast<float>(m_Width) / static_cast<float>(m_Height));
}

void ScreenAdapter::ClearStateWithoutRuntime() {
  ScreenAdapterState::ClearDetached();
  engine::ScreenRatio::ClearStateWithoutRuntime();
}

}  // namespace vg::ui
