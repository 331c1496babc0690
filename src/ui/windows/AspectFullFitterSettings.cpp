/*
 * Finds or makes the one settings object of a runtime and passes on changes of its ratio. Instance
 * tries the cached slot, then the resource, then a transient object. SetAspectRatio goes through
 * the screen adapter, whose event leads AspectFullFitter to read the new value back through
 * Instance.
 */
#include "ui/windows/AspectFullFitterSettings.h"

#include "core/runtime/PerRuntime.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Resources.h"
#include "ui/windows/ScreenAdapter.h"

namespace vg::ui {

namespace {

class SettingsState final : public core::PerRuntime<SettingsState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() { instance = nullptr; }

  engine::Ref<AspectFullFitterSettings> instance;
};

}  // namespace

AspectFullFitterSettings* AspectFullFitterSettings::Instance() {
  SettingsState& state = SettingsState::Get();
  if (state.instance != nullptr) return state.instance.Get();
  if (engine::Ref<AspectFullFitterSettings> loaded = engine::Resources::Load<AspectFullFitterSettings>(kResourceName)) {
    state.instance = loaded;
    return loaded.Get();
  }
  engine::Ref<AspectFullFitterSettings> transient = engine::Object::Create<AspectFullFitterSettings>();
  transient->SetHideFlags(engine::HideFlags::HideAndDontSave);
  state.instance = transient;
  return transient.Get();
}

void AspectFullFitterSettings::SetAspectRatio(float value) {
  if (engine::Mathf::Approximately(value, m_AspectRatio)) return;
  // Must be stored before ForceUpdate, since the fitters' handler compares against AspectRatio()
  // when the event is raised.
  m_AspectRatio = value;
  ScreenAdapter::ForceUpdate();
}

void AspectFullFitterSettings::Awake() { SettingsState::Get().instance = this; }

void AspectFullFitterSettings::OnDestroy() {
  // If another settings object has taken the slot since, destroying this one leaves it in place.
  if (SettingsState* state = SettingsState::TryGet(); state != nullptr && state->instance.Get() == this) {
    state->instance = nullptr;
  }
}

void AspectFullFitterSettings::ClearStateWithoutRuntime() { SettingsState::ClearDetached(); }

}  // namespace vg::ui
