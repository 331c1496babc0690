/*
 * Resizes the render resolution when a foldable's state or the screen orientation changes. Start
 * creates the listener and begins caching the initial state; Update then polls orientation first
 * and fold updates second. Both paths end in UpdateScalerMatch, which picks usable window metrics,
 * computes a size from the canvas scaler's reference resolution and starts a routine that applies
 * it. The two routine handles are shared state: a new change stops the pending resize before
 * starting its own, so an outdated size is not applied late.
 */
#include "device/info/FlexModeMgr.h"

#include <cmath>
#include <limits>

#include "core/log/GLog.h"
#include "engine/app/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/ui/CanvasScaler.h"
#include "platform/android/AppActivity.h"

namespace vg::device {

namespace {

using engine::ScreenOrientation;

FlexModeMgr::UiRootScalerLookup& UiRootLookup() {
  static FlexModeMgr::UiRootScalerLookup lookup;
  return lookup;
}

const char* OrientationName(ScreenOrientation orientation) {
  switch (orientation) {
    case ScreenOrientation::Portrait: return "Portrait";
    case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight: return "LandscapeRight";
    case ScreenOrientation::AutoRotation: return "AutoRotation";
    case ScreenOrientation::Unknown: break;
  }
  return "Unknown";
}

// Truncation toward zero; a value that is not finite or does not fit becomes invalid.
int TruncatedSize(float value) {
  // Converting a float outside the int range is undefined behaviour, hence the checks before the
  // cast. The largest int rounds up to 2147483648 as a float, which no longer fits, so the
  // comparison must be >= and not >.
  if (!std::isfinite(value) || value >= static_cast<float>(std::numeric_limits<int>::max()) ||
      value <= static_cast<float>(std::numeric_limits<int>::min())) {
    return -1;
  }
  return static_cast<int>(value);
}

}  // namespace

FlexModeMgr::UiRootScalerLookup FlexModeMgr::SetUiRootScalerLookup(UiRootScalerLookup lookup) {
  return std::exchange(UiRootLookup(), std::move(lookup));
}

FlexProxy::State FlexModeMgr::currentState() const {
  // Before Start has created the listener the state reads as UNDEFINED.
  return m_Listener ? m_Listener->state() : FlexProxy::State::UNDEFINED;
}

void FlexModeMgr::Awake() {
  BriselSingleton::Awake();
  // The base Awake can leave this instance destroyed, in which case it must not go on to look up a
  // scaler.
  if (IsDestroyed()) return;
  InitializeCanvasScaler();
}

engine::CanvasScaler* FlexModeMgr::FindCanvasScaler(bool again) {
  const char* prefix = again ? "[FlexModeMgr] 重新" : "[FlexModeMgr] ";
  // The installed lookup has priority; the scene search runs if there is no lookup or it returns
  // null. Either hit is cached in m_CanvasScaler.
  if (const auto& lookup = UiRootLookup()) {
    if (engine::CanvasScaler* scaler = lookup()) {
      m_CanvasScaler = engine::Ref<engine::CanvasScaler>(scaler);
      core::GLog::Debug(std::string(prefix) + "从 UIRoot 获取 CanvasScaler: " + scaler->node()->GetName());
      return scaler;
    }
  }
  if (engine::CanvasScaler* scaler = engine::Object::FindObjectOfType<engine::CanvasScaler>().Get()) {
    m_CanvasScaler = engine::Ref<engine::CanvasScaler>(scaler);
    core::GLog::Debug(std::string(prefix) + "通过查找获取 CanvasScaler: " + scaler->node()->GetName());
    return scaler;
  }
  return nullptr;
}

void FlexModeMgr::InitializeCanvasScaler() {
  if (m_CanvasScaler.Get()) return;
  if (!FindCanvasScaler(false)) {
    // A miss is not final: GetCanvasScaler searches again when a resize needs the scaler.
    core::GLog::Warning("[FlexModeMgr] 未找到 CanvasScaler，分辨率适配可能无法正常工作");
  }
}

engine::CanvasScaler* FlexModeMgr::GetCanvasScaler() {
  // An empty reference leads to a new search, so a scaler that turns up after Awake is still
  // found.
  if (engine::CanvasScaler* scaler = m_CanvasScaler.Get()) return scaler;
  return FindCanvasScaler(true);
}

void FlexModeMgr::InitializeWindowManagerListener() {
  try {
    // The listener is created before the platform check because later steps treat a null listener
    // as a reason to stop. Off Android it stays unattached, yet orientation changes can still go
    // through GetValidMetrics and use the screen size.
    m_Listener = std::make_shared<FlexProxy>();
    // Only Android builds have the Java side; elsewhere the listener simply never reports.
    if (engine::SystemInfo::Platform() != engine::RuntimePlatform::Android) {
      core::GLog::Debug("[FlexModeMgr] 非 Android 平台，不挂接 WindowManager 监听器");
      return;
    }
    platform::IAppActivity* activity = platform::AppActivity::Current();
    if (activity) {
      activity->attachBriselListener(m_Listener);
    } else {
      core::GLog::Error("[FlexModeMgr] 无法获取 Brisel Activity");
    }
  } catch (const std::exception& e) {
    // A failed attachment is logged and the listener object stays in place, so the orientation
    // path keeps working.
    core::GLog::Error(std::string("[FlexModeMgr] 初始化 WindowManager 监听器失败: ") + e.what());
  }
}

void FlexModeMgr::Start() {
  // The listener must exist before the caching routine and currentState use it.
  InitializeWindowManagerListener();
  StartRoutine(CacheInitialStateDelayed());
  m_PreviousState = currentState();
  m_PreviousScreenOrientation = engine::Screen::orientation();
  // With the orientation recorded here, the first Update compares against it instead of merely
  // recording a value.
  m_IsScreenOrientationCached = true;
}

engine::Routine FlexModeMgr::CacheInitialStateDelayed() {
  co_await engine::WaitForEndOfFrame{};
  co_await engine::NextFrame{};
  co_await engine::WaitForEndOfFrame{};
  // Without a listener the flag stays false and UpdateFlexMode handles nothing.
  if (m_IsInitialStateCached || !m_Listener) co_return;
  m_CachedInitialState = m_Listener->state();
  m_IsInitialStateCached = true;
  core::GLog::DebugFormat("[FlexModeMgr] 缓存初始状态: {0}", FlexStateName(m_CachedInitialState));
}

void FlexModeMgr::Update() {
  UpdateScreenOrientation();
  UpdateFlexMode();
}

void FlexModeMgr::UpdateScreenOrientation() {
  const ScreenOrientation now = engine::Screen::orientation();
  if (!m_IsScreenOrientationCached) {
    m_PreviousScreenOrientation = now;
    m_IsScreenOrientationCached = true;
    return;
  }
  if (now == m_PreviousScreenOrientation) return;
  // The old value is saved before it is overwritten, since the routine needs both ends of the
  // change.
  const ScreenOrientation from = m_PreviousScreenOrientation;
  core::GLog::DebugFormat("[FlexModeMgr] 屏幕方向变化: {0} -> {1}", OrientationName(from), OrientationName(now));
  m_PreviousScreenOrientation = now;
  // If the screen turns again during the wait, the earlier handler is dropped and the wait
  // restarts for the newest change.
  StopOrientationCoroutine();
  StopPreviousResolutionCoroutine();
  m_OrientationChangedCoroutine = StartRoutine(HandleScreenOrientationChanged(from, now));
}

engine::Routine FlexModeMgr::HandleScreenOrientationChanged(ScreenOrientation from, ScreenOrientation to) {
  co_await engine::WaitForEndOfFrame{};
  co_await engine::NextFrame{};
  co_await engine::WaitForEndOfFrame{};
  // The handle is cleared as soon as the waiting is over, because the rest runs without another
  // suspension.
  m_OrientationChangedCoroutine = {};
  if (!m_Listener) co_return;
  // A fold update may have started a resize while this routine was waiting, so the stop made at
  // the time of the change is not enough.
  StopPreviousResolutionCoroutine();
  // True when exactly one side is portrait. LandscapeLeft to LandscapeRight gives false, and so
  // does Portrait to PortraitUpsideDown; AutoRotation and Unknown count as not portrait.
  const bool swap = IsPortraitOrientation(from) != IsPortraitOrientation(to);
  if (swap) {
    core::GLog::DebugFormat("[FlexModeMgr] Portrait -> Landscape，强制交换 metrics 的 width/height (from={0}, to={1})",
                            OrientationName(from), OrientationName(to));
  }
  UpdateScalerMatch(FlexProxy::State::UNDEFINED, swap);
}

void FlexModeMgr::UpdateFlexMode() {
  if (!m_Listener || !m_Listener->needsUpdate()) return;
  if (!m_IsInitialStateCached) {
    core::GLog::Warning("[FlexModeMgr] 初始状态尚未缓存，跳过处理");
    // Returning before TakeUpdate leaves the update with the listener, so a later frame can handle
    // it once the initial state is cached.
    return;
  }
  const FlexProxy::State state = m_Listener->TakeUpdate().state;
  // An update that reports the same state is consumed without a resize, even if its layout
  // differs.
  if (state != m_PreviousState) {
    StopPreviousResolutionCoroutine();
    UpdateScalerMatch(FlexProxy::State::UNDEFINED, false);
    core::GLog::DebugFormat("[FlexModeMgr] 状态从 {0} 变化到 {1}", FlexStateName(m_PreviousState),
                            FlexStateName(state));
  }
  m_PreviousState = state;
}

void FlexModeMgr::StopPreviousResolutionCoroutine() {
  // The handle may belong to a routine that has already ended, so it is checked before stopping
  // and cleared in both cases.
  if (m_ResetResolutionCoroutine.IsRunning()) StopRoutine(m_ResetResolutionCoroutine);
  m_ResetResolutionCoroutine = {};
}

void FlexModeMgr::StopOrientationCoroutine() {
  if (m_OrientationChangedCoroutine.IsRunning()) StopRoutine(m_OrientationChangedCoroutine);
  m_OrientationChangedCoroutine = {};
}

// The state argument is unnamed and has no influence on the result; the size depends on the
// metrics, the swap flag and the scaler.
void FlexModeMgr::UpdateScalerMatch(FlexProxy::State, bool swapWidthHeight) {
  if (!GetCanvasScaler()) {
    core::GLog::Warning("[FlexModeMgr] 未找到 CanvasScaler，无法进行分辨率适配");
    return;
  }
  RectInt metrics = GetValidMetrics();
  if (metrics.width <= 0 || metrics.height <= 0) {
    core::GLog::Warning("[FlexModeMgr] 无法获取有效的窗口尺寸信息，跳过适配");
    return;
  }
  // The swap has to precede the calculation because it inverts the aspect ratio: 1000x2000 becomes
  // 2000x1000, and 0.5 becomes 2.
  if (swapWidthHeight) std::swap(metrics.width, metrics.height);
  const auto [width, height] = CalculateTargetResolution(metrics);
  if (width > 0 && height > 0) {
    m_ResetResolutionCoroutine = StartRoutine(ResetResolutionCoroutine(width, height));
  } else {
    core::GLog::WarningFormat("[FlexModeMgr] 计算出的目标分辨率无效: {0}x{1}", width, height);
  }
}

bool FlexModeMgr::IsPortraitOrientation(ScreenOrientation orientation) {
  return orientation == ScreenOrientation::Portrait ||
         orientation == ScreenOrientation::PortraitUpsideDown;
}

bool FlexModeMgr::IsValidMetrics(const RectInt& metrics) {
  return metrics.width > 0 && metrics.height > 0;
}

bool FlexModeMgr::IsMetricsOrientationConsistent(const RectInt& metrics) {
  // Metrics of 1080x2400 on a 2400x1080 screen compare true with false and are rejected. A square
  // counts as not portrait.
  return (metrics.width < metrics.height) == (engine::Screen::width() < engine::Screen::height());
}

RectInt FlexModeMgr::GetBriselScreenMetrics() {
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  if (width <= 0 || height <= 0) return RectInt{};
  return RectInt{0, 0, width, height};
}

// Tries three sources in turn: the current window metrics if their orientation agrees with the
// screen, then the screen size, then the maximum metrics. An empty rectangle means none was
// usable, and UpdateScalerMatch then skips the resize.
RectInt FlexModeMgr::GetValidMetrics() {
  if (!m_Listener) {
    core::GLog::Warning("[FlexModeMgr] windowManagerListener 为 null");
    return RectInt{};
  }
  const FlexProxy::Layout layout = m_Listener->layout();
  const RectInt& current = layout.currentMetrics;
  if (IsValidMetrics(current)) {
    if (IsMetricsOrientationConsistent(current)) return current;
    core::GLog::DebugFormat(
        "[FlexModeMgr] currentMetrics 朝向与当前屏幕不一致，回退使用 Brisel Screen 尺寸: currentMetrics={0}x{1}, Screen={2}x{3}",
        current.width, current.height, engine::Screen::width(), engine::Screen::height());
  }
  const RectInt screen = GetBriselScreenMetrics();
  if (IsValidMetrics(screen)) return screen;
  if (IsValidMetrics(layout.maxMetrics)) {
    core::GLog::DebugFormat("[FlexModeMgr] currentMetrics 无效，使用 maxMetrics: {0}x{1}",
                            layout.maxMetrics.width, layout.maxMetrics.height);
    return layout.maxMetrics;
  }
  core::GLog::Warning("[FlexModeMgr] currentMetrics 和 maxMetrics 都无效");
  return RectInt{};
}

std::pair<int, int> FlexModeMgr::CalculateTargetResolution(const RectInt& metrics) {
  engine::CanvasScaler* scaler = GetCanvasScaler();
  const float rx = scaler ? scaler->referenceResolution.x : 0.0f;
  const float ry = scaler ? scaler->referenceResolution.y : 0.0f;
  const float aspect = static_cast<float>(metrics.width) / static_cast<float>(metrics.height);
  float tx = 0.0f;
  float ty = 0.0f;
  // Keeps the reference size on one axis and extends the other. With a 1920x1080 reference, a
  // 2000x1000 window has aspect 2, above 1.78, and gives 2160x1080; a 1000x1000 window gives
  // 1920x1920. Without a scaler both references are 0, the comparison with NaN is false and the
  // result is 0x0, which the caller rejects.
  if (aspect > rx / ry) {
    tx = ry * aspect;
    ty = ry;
  } else {
    tx = rx;
    ty = rx / aspect;
  }
  core::GLog::DebugFormat("[FlexModeMgr] 计算目标分辨率 - 参考: {0}x{1}, 窗口比例: {2:F2}, 目标: {3:F0}x{4:F0}",
                          rx, ry, aspect, tx, ty);
  // A metrics height of 0 makes the aspect infinite or NaN, and the affected side comes out as -1.
  return {TruncatedSize(tx), TruncatedSize(ty)};
}

engine::Routine FlexModeMgr::ResetResolutionCoroutine(int width, int height) {
  core::GLog::DebugFormat("[FlexModeMgr] 开始设置分辨率: {0} x {1}", width, height);
  try {
    engine::Screen::SetResolution(width, height, engine::FullScreenMode::FullScreenWindow);
  } catch (const std::exception& e) {
    core::GLog::Error(std::string("[FlexModeMgr] 设置分辨率失败: ") + e.what());
    m_ResetResolutionCoroutine = {};
    co_return;
  }
  // The resolution is read back a frame after the request, and just for the log; a failure there
  // does not undo the change.
  co_await engine::NextFrame{};
  try {
    const engine::Resolution current = engine::Screen::currentResolution();
    core::GLog::DebugFormat("[FlexModeMgr] 分辨率设置完成 - 当前分辨率: {0} x {1}", current.width, current.height);
  } catch (const std::exception& e) {
    core::GLog::Error(std::string("[FlexModeMgr] 获取当前分辨率失败: ") + e.what());
  }
  m_ResetResolutionCoroutine = {};
}

}  // namespace vg::device
