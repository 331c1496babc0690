/*
 * Counts frames, turns the count into a coloured label once per interval, and draws that label in
 * the GUI pass. The start-up object creates the system and copies its settings in through Init;
 * OnStart then opens the first interval, and OnUpdate closes one and opens the next. OnGUI only
 * draws the text and rectangle that OnUpdate left behind. The label style and its background
 * texture belong to the current runtime, are shared through Styles, and are released in
 * OnDestroyed.
 */
#include "device/info/FrameRateCounter.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "core/startup/StartupBase.h"
#include "engine/app/Screen.h"
#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/math/MathJson.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Texture2D.h"

namespace vg::device {
namespace {

// Held per runtime rather than in a static, so the texture is not carried over from one runtime to
// another.
class CounterStyleState final : public engine::RuntimeExtension {
 public:
  explicit CounterStyleState(engine::Runtime&) {}
  bool made = false;
  engine::GUIStyle style;
  engine::Ref<engine::Texture2D> tex;
};

}  // namespace

engine::GUIStyle& FrameRateCounterSystem::Styles::frameRateStyle() {
  auto& state = engine::Runtime::Current().Extension<CounterStyleState>();
  if (!state.made) {
    state.made = true;
    state.tex = CreateSolidTexture(engine::Color(1, 1, 1, 1), 16, 16);
    state.style.fontSize = 30;
    state.style.normal.background = state.tex;
  }
  return state.style;
}

engine::Ref<engine::Texture2D> FrameRateCounterSystem::Styles::CreateSolidTexture(const engine::Color& color,
                                                                                  int width, int height) {
  engine::Ref<engine::Texture2D> texture =
      engine::Texture2D::Create(width, height, engine::TextureFormat::RGBA32, false);
  // The requested alpha is scaled, not replaced: white with alpha 1 is stored with 0.9, and alpha
  // 0.5 would become 0.45.
  engine::Color pixel = color;
  pixel.a *= 0.9f;
  // The clamp keeps a negative product from turning into a huge unsigned element count.
  const std::vector<engine::Color> pixels(static_cast<std::size_t>(std::max(0, width * height)), pixel);
  texture->SetPixels(pixels);
  texture->Apply();
  texture->SetFilterMode(engine::FilterMode::Point);
  return texture;
}

void FrameRateCounterSystem::Styles::Dispose() {
  // TryCurrent and FindExtension are used so that teardown neither needs a live runtime nor
  // creates the style state just to dispose of it. A second call finds no texture and returns.
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  auto* state = runtime ? runtime->FindExtension<CounterStyleState>() : nullptr;
  if (state == nullptr || !state->tex) return;
  state->style.normal.background = nullptr;
  engine::Object::DestroyImmediate(state->tex.Get());
  state->tex = nullptr;
  // Lets the next frameRateStyle call build the texture and style again.
  state->made = false;
}

engine::Ref<core::SystemBase> FrameRateCounterStartup::CreateSystem(core::GameManager&) {
  engine::Ref<FrameRateCounterSystem> system = engine::Object::Create<FrameRateCounterSystem>();
  // Init has to come before OnStart, which already uses the anchor setting to place the label.
  system->Init(*this);
  return system;
}

void FrameRateCounterSystem::Init(const FrameRateCounterStartup& startup) {
  m_ReferenceResolution = startup.referenceResolution();
  m_UpdateInterval = startup.updateInterval();
  m_AnchorPosition = startup.anchorPosition();
}

void FrameRateCounterSystem::OnStart() {
  m_LastInterval = engine::Time::realtimeSinceStartup();
  m_Frames = 0;
  UpdateAnchorPosition();
}

void FrameRateCounterSystem::OnUpdate() {
  ++m_Frames;
  const float now = engine::Time::realtimeSinceStartup();
  // m_LastInterval is the time at which the current interval began, not a length. With a
  // non-negative m_UpdateInterval, passing this test also means the elapsed time divided by below
  // is above zero.
  if (!(now > m_LastInterval + m_UpdateInterval)) return;
  // An average over the interval: 30 frames in 0.6 s give 50 FPS and 20 ms, shown in green.
  const float fps = static_cast<float>(m_Frames) / (now - m_LastInterval);
  const float ms = 1000.0f / std::max(fps, 0.00001f);
  m_FpsLabel.text = fmt::format(kFpsLabel, GetFpsTagColor(fps), fps, ms);
  // Must follow the new text, because the rectangle is measured from it. A changed screen size is
  // picked up here too, so at the next label refresh.
  UpdateAnchorPosition();
  m_Frames = 0;
  // Restarts from now instead of adding the interval, so a long stall yields one low reading and
  // no burst of catch-up updates.
  m_LastInterval = now;
}

void FrameRateCounterSystem::OnGUI() {
  const engine::Matrix4x4 saved = engine::GUI::matrix();
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  const float referenceAspect = m_ReferenceResolution.x / m_ReferenceResolution.y;
  // Picks the smaller of the two ratios. With a 1920 x 1080 reference, a 1080 x 1920 screen scales
  // by 1080 / 1920 = 0.5625, and a 2400 x 1080 one by 1080 / 1080 = 1. The height test avoids a
  // division by zero.
  const float s = height > 0 && width / height < referenceAspect ? width / m_ReferenceResolution.x
                                                                  : height / m_ReferenceResolution.y;
  engine::GUI::SetMatrix(saved * engine::Matrix4x4::TRS(engine::Vector3(0, 0, 0), engine::Quaternion::identity,
                                                        engine::Vector3(s, s, s)));
  engine::GUI::Label(m_Position, m_FpsLabel, Styles::frameRateStyle());
  // The GUI matrix outlives this call, so it is put back for whatever draws next.
  engine::GUI::SetMatrix(saved);
}

void FrameRateCounterSystem::OnDestroyed() { Styles::Dispose(); }

// The result goes into the colour tag of kFpsLabel. The limits belong to the upper band: 10 is
// yellow and 30 is green. The unrounded rate decides, so 29.996 prints as 30.00 but is still
// yellow.
const char* FrameRateCounterSystem::GetFpsTagColor(float fps) {
  if (fps < 10) return "red";
  if (fps < 30) return "yellow";
  return "green";
}

void FrameRateCounterSystem::UpdateAnchorPosition() {
  const engine::Vector2 size = Styles::frameRateStyle().CalcSize(m_FpsLabel.text);
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  float x = 0, y = 0;
  switch (m_AnchorPosition) {
    case FrameRateCounterAnchorPosition::TopLeft: break;
    case FrameRateCounterAnchorPosition::BottomLeft: y = height - size.y; break;
    case FrameRateCounterAnchorPosition::TopRight: x = width - size.x; break;
    case FrameRateCounterAnchorPosition::BottomRight: x = width - size.x, y = height - size.y; break;
  }
  m_Position = engine::Rect(x, y, size.x, size.y);
}

void RegisterFrameRateCounterTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<FrameRateCounterStartup, core::SystemStartup>("FrameRateCounterStartup")
      .Field("m_ReferenceResolution", &FrameRateCounterStartup::m_ReferenceResolution)
      .Field("m_UpdateInterval", &FrameRateCounterStartup::m_UpdateInterval)
      .Field("m_AnchorPosition", &FrameRateCounterStartup::m_AnchorPosition)
      .Attribute(core::StartupAttribute{0, true});
  types.Register<FrameRateCounterSystem, core::SystemBase>("FrameRateCounterSystem");
}

}  // namespace vg::device
