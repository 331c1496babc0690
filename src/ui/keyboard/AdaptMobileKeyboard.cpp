/*
 * Lifts and shrinks a set of UI panels while a text field is focused and the on-screen keyboard is
 * up, and puts them back once editing ends. Update checks whether the panels already stand at the
 * last applied height and otherwise hands over to AdpatePos, which tweens or sets them. The end of
 * an edit starts a routine that waits and then calls ResetPos, which ends by running the folded
 * callback. m_lastAppliedHeight holds the height the panels stand at or are moving to, with 0 for
 * none. Targets are computed from cached origins, so the cache has to be taken while the panels
 * are at rest.
 */
#include "ui/keyboard/AdaptMobileKeyboard.h"

#include <fmt/format.h>

#include "core/messaging/ScriptMessenger.h"
#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "ui/keyboard/KeyboardHeightManager.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UIRoot.h"

namespace vg::ui::KR {
namespace {

using engine::Vector2;

// Half the height goes into the position and the full height comes off the size, so with a
// vertical pivot of 0.5 the top edge stays put and the bottom edge rises by the height. For 300, y
// goes from 0 to 150 and the size shrinks by 300: the top moves 150 - 150 = 0, the bottom 150 +
// 150 = 300.
Vector2 AdaptedPosition(Vector2 origin, int height) { return origin + Vector2(0, height / 2.0f); }
Vector2 AdaptedSize(Vector2 origin, int height) { return Vector2(origin.x, origin.y - static_cast<float>(height)); }
// Compares the squared distance, so points up to one unit apart count as equal and rounding in a
// finished tween does not look like a moved panel.
bool Near(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() <= 1.0f; }

engine::RectTransform* RootRect() {
  UIRoot* root = UIManager::root();
  return root != nullptr ? root->node()->GetComponent<engine::RectTransform>() : nullptr;
}

std::string Text(Vector2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }

}  // namespace

void AdaptMobileKeyboard::Awake() {
  // Touches outside the keyboard must reach the UI (the panels' own controls).
  engine::SoftKeyboard::SetConsumesOutsideTouches(false);
  TakeOriginCache();
  if (!CanvasRect) CanvasRect = RootRect();
}

void AdaptMobileKeyboard::OnEnable() {
  // The flag keeps a repeated enable from adding the handler twice, which would start the reset
  // twice per edit.
  if (InputField && !m_subscribed) {
    InputField->onEndEdit.Add(engine::Event<std::string>::Handler::Bind(*this, &AdaptMobileKeyboard::OnEndEdit));
    m_subscribed = true;
  }
  TakeOriginCache();
  ApplyOrigins();
  m_reportedAdaptFailure = false;
  m_isFolded = true;
  m_lastAppliedHeight = 0;
  m_lastLoggedSkipHeight = -1;
  m_tween = engine::Tween();  // forgotten, not killed
  if (!CanvasRect) CanvasRect = RootRect();
}

// Stops the pending reset and the tween first, so that neither moves the panels after the origins
// are restored below.
void AdaptMobileKeyboard::OnDisable() {
  if (m_resetRoutine.IsRunning()) StopRoutine(m_resetRoutine);
  KillTween();
  if (InputField && m_subscribed) {
    InputField->onEndEdit.Remove(engine::Event<std::string>::Handler::Bind(*this, &AdaptMobileKeyboard::OnEndEdit));
  }
  m_subscribed = false;
  // OnEnable captures the current layout as the origins, so a layout still raised for the keyboard
  // has to be undone here, or the raised position would become the new rest position.
  if (!m_isFolded && m_lastAppliedHeight > 0 && !AdpatTransforms.empty() &&
      m_originPositions.size() == AdpatTransforms.size()) {
    ApplyOrigins();
    m_isFolded = true;
    m_lastAppliedHeight = 0;
    m_lastLoggedSkipHeight = -1;
  }
}

void AdaptMobileKeyboard::TakeOriginCache() {
  m_originPositions.clear();
  m_originSizes.clear();
  EnsureOriginCache();
}

bool AdaptMobileKeyboard::EnsureOriginCache() {
  if (AdpatTransforms.empty()) return false;
  // Equal counts mean the cache is already filled; a changed number of panels triggers a fresh
  // capture.
  if (m_originPositions.size() == AdpatTransforms.size()) return true;
  m_originPositions.clear();
  m_originSizes.clear();
  for (const auto& panel : AdpatTransforms) {
    // An empty panel slot still gets an entry, so index i names the same panel in all three lists.
    m_originPositions.push_back(panel ? panel->anchoredPosition() : Vector2(0, 0));
    m_originSizes.push_back(panel ? panel->sizeDelta() : Vector2(0, 0));
  }
  return true;
}

// True when every panel present is within tolerance of its target for this height; a list holding
// only empty slots gives false.
bool AdaptMobileKeyboard::IsAdapted(int height) const {
  if (AdpatTransforms.empty() || m_originPositions.size() != AdpatTransforms.size()) return false;
  bool anyPresent = false;
  for (std::size_t i = 0; i < AdpatTransforms.size(); ++i) {
    const engine::RectTransform* panel = AdpatTransforms[i].Get();
    if (panel == nullptr) continue;
    anyPresent = true;
    if (!Near(panel->anchoredPosition(), AdaptedPosition(m_originPositions[i], height)) ||
        !Near(panel->sizeDelta(), AdaptedSize(m_originSizes[i], height))) {
      return false;
    }
  }
  return anyPresent;
}

// Looks the root up again on each call until it is found, since the UI root can still be missing
// when this component wakes.
engine::RectTransform* AdaptMobileKeyboard::Canvas() {
  if (!CanvasRect) CanvasRect = RootRect();
  return CanvasRect.Get();
}

int AdaptMobileKeyboard::QueryHeight() const { return KeyboardHeightManager::GetRelativeHeight(CanvasRect.Get()); }

void AdaptMobileKeyboard::Update() {
  if (!InputField || !InputField->isFocused() || AdpatTransforms.empty()) return;
  if (!EnsureOriginCache()) return;
  if (Canvas() == nullptr) {
    // Update gets here again every frame while the canvas is missing, so the warning is given once
    // per enable.
    if (!m_reportedAdaptFailure) {
      m_reportedAdaptFailure = true;
      engine::Debug::LogWarning("[AdaptMobileKeyboard] " + node()->GetName() + ": " +
                                "CanvasRect is null, cannot convert keyboard height");
    }
    return;
  }
  // Once the panels are settled, only a new positive height leads on to AdpatePos. A reported
  // height of 0 does not lower them here; that is left to ResetPos.
  if (!TweenRunning() && m_lastAppliedHeight > 0 && IsAdapted(m_lastAppliedHeight)) {
    const int height = QueryHeight();
    if (height <= 0 || height == m_lastAppliedHeight) return;
  }
  AdpatePos();
}

// Relies on Update having found the canvas and filled the origin cache, both of which are used
// below without a check.
void AdaptMobileKeyboard::AdpatePos() {
  // A tween towards a recorded height runs on while the keyboard reports the same height or none.
  // If it reports 350 during a tween to 300, that tween is killed and a new one starts from
  // wherever the panels are.
  if (TweenRunning() && m_lastAppliedHeight > 0) {
    const int height = QueryHeight();
    if (height < 1 || height == m_lastAppliedHeight) {
      LogSkip("tween active, skip native query", height);
      return;
    }
    KillTween();
  }
  const int height = QueryHeight();
  if (height < 1) {
    LogSkip("height<=0, wait for keyboard", height);
    return;
  }
  m_isFolded = false;
  const int canvasHeight = static_cast<int>(CanvasRect->rect().height);
  if (IsTween) {
    if (height == m_lastAppliedHeight && IsAdapted(height)) {
      LogSkip("already adapted", height);
      return;
    }
    LogLayout("before tween", canvasHeight);
    Debug(fmt::format("start tween, height={0}, duration={1}", height, TweenTime));
    engine::Sequence sequence = engine::Tweens::Sequence();
    for (std::size_t i = 0; i < AdpatTransforms.size(); ++i) {
      engine::RectTransform* panel = AdpatTransforms[i].Get();
      if (panel == nullptr) continue;
      const Vector2 position = AdaptedPosition(m_originPositions[i], height);
      const Vector2 size = AdaptedSize(m_originSizes[i], height);
      Debug(fmt::format("tween target[{0}] {1}: ", i, panel->node()->GetName()) +
            fmt::format("anchoredPos {0}->{1}, sizeDelta {2}->{3}", Text(panel->anchoredPosition()), Text(position),
                        Text(panel->sizeDelta()), Text(size)));
      sequence.Join(engine::Tweens::AnchorPos(panel, position, TweenTime));
      sequence.Join(engine::Tweens::SizeDelta(panel, size, TweenTime));
    }
    // Recorded when the tween starts, not when it ends, so the next frame's check sees this height
    // as under way and does not start another sequence.
    m_lastAppliedHeight = height;
    const int id = ++m_tweenId;
    engine::Ref<AdaptMobileKeyboard> self(this);
    sequence.OnComplete([self, id, canvasHeight] {
      AdaptMobileKeyboard* me = self.Get();
      // Does nothing if the component is gone or a later tween or kill has advanced the id, so an
      // outdated completion neither clears the newer handle nor announces a finished move.
      if (me == nullptr || id != me->m_tweenId) return;
      me->m_tween = engine::Tween();
      me->LogLayout("tween complete", canvasHeight);
      core::ScriptMessenger::Dispatch(kMoveFinishMessage);
    });
    m_tween = sequence;
    return;
  }
  // Without tweening the layout is written only when the height changes, so the finish message
  // goes out once per height, not every frame.
  if (height != m_lastAppliedHeight) {
    ApplyLayout(height);
    m_lastAppliedHeight = height;
    LogLayout("immediate apply", canvasHeight);
    core::ScriptMessenger::Dispatch(kMoveFinishMessage);
  }
}

// Works from the origins, not the current layout, so successive heights do not add up: 300 and
// then 350 leaves a panel 175 above its origin, not 150 + 175 = 325.
void AdaptMobileKeyboard::ApplyLayout(int height) {
  for (std::size_t i = 0; i < AdpatTransforms.size(); ++i) {
    engine::RectTransform* panel = AdpatTransforms[i].Get();
    if (panel == nullptr) continue;
    panel->SetAnchoredPosition(AdaptedPosition(m_originPositions[i], height));
    panel->SetSizeDelta(AdaptedSize(m_originSizes[i], height));
  }
}

void AdaptMobileKeyboard::ApplyOrigins() {
  for (std::size_t i = 0; i < AdpatTransforms.size() && i < m_originPositions.size(); ++i) {
    engine::RectTransform* panel = AdpatTransforms[i].Get();
    if (panel == nullptr) continue;
    panel->SetAnchoredPosition(m_originPositions[i]);
    panel->SetSizeDelta(m_originSizes[i]);
  }
}

void AdaptMobileKeyboard::KillTween() {
  if (m_tween.IsActive()) m_tween.Kill(false);
  m_tween = engine::Tween();
  ++m_tweenId;  // a completion already queued is not this component's any more
}

void AdaptMobileKeyboard::OnEndEdit(std::string) {
  if (node() != nullptr && node()->activeInHierarchy()) StartReset();
}

// Checks m_needRest before starting, while OnEndEdit starts regardless; the routine reads the flag
// again after its wait, and that later value decides.
void AdaptMobileKeyboard::RequestResetAfterKeyboard() {
  if (node() != nullptr && node()->activeInHierarchy() && m_needRest) StartReset();
}

// A new request replaces one still waiting, so the wait begins afresh and one reset follows.
void AdaptMobileKeyboard::StartReset() {
  if (m_resetRoutine.IsRunning()) StopRoutine(m_resetRoutine);
  m_resetRoutine = StartRoutine(ResetAfterKeyboard(engine::Ref<AdaptMobileKeyboard>(this)));
}

// Holds the component through a Ref because it may be destroyed during the waits. Waiting until no
// finger is down keeps the panels still under a touch, so a tap on a panel's control can be
// released over the control it pressed.
engine::Routine AdaptMobileKeyboard::ResetAfterKeyboard(engine::Ref<AdaptMobileKeyboard> self) {
  for (int i = 0; i < 3; ++i) co_await engine::WaitForEndOfFrame{};
  while (engine::Input::touchCount() > 0) co_await engine::WaitForEndOfFrame{};
  AdaptMobileKeyboard* me = self.Get();
  if (me == nullptr) co_return;
  // Cleared before ResetPos, because a message handler or folded callback run from there may
  // request another reset or disable this component, and either would otherwise stop the routine
  // it is running in.
  me->m_resetRoutine = engine::RoutineHandle();
  if (me->m_needRest) me->ResetPos();
}

void AdaptMobileKeyboard::ResetPos() {
  // With 0 recorded, AdpatePos does not take the reset tween for a keyboard tween, and the next
  // keyboard height counts as new even if it equals the previous one.
  m_lastAppliedHeight = 0;
  m_lastLoggedSkipHeight = -1;
  const int canvasHeight = CanvasRect ? static_cast<int>(CanvasRect->rect().height) : 0;
  Debug("ResetPos start");
  if (IsTween) {
    KillTween();
    engine::Sequence sequence = engine::Tweens::Sequence();
    for (std::size_t i = 0; i < AdpatTransforms.size() && i < m_originPositions.size(); ++i) {
      engine::RectTransform* panel = AdpatTransforms[i].Get();
      if (panel == nullptr) continue;
      sequence.Join(engine::Tweens::AnchorPos(panel, m_originPositions[i], TweenTime));
      sequence.Join(engine::Tweens::SizeDelta(panel, m_originSizes[i], TweenTime));
    }
    const int id = ++m_tweenId;
    engine::Ref<AdaptMobileKeyboard> self(this);
    sequence.OnComplete([self, id, canvasHeight] {
      AdaptMobileKeyboard* me = self.Get();
      if (me == nullptr) return;
      me->m_isFolded = true;
      // m_tween may already hold a newer tween, so the handle is cleared only if this one is still
      // the latest.
      if (id == me->m_tweenId) me->m_tween = engine::Tween();
      me->LogLayout("reset complete", canvasHeight);
      core::ScriptMessenger::Dispatch(kMoveFinishMessage);
      me->Rest();
    });
    m_tween = sequence;
    return;
  }
  ApplyOrigins();
  LogLayout("reset complete", canvasHeight);
  core::ScriptMessenger::Dispatch(kMoveFinishMessage);
  m_isFolded = true;
  Rest();
}

// Empties the member before the call, so the callback runs once and may itself register a new one
// without having it wiped afterwards.
void AdaptMobileKeyboard::Rest() {
  std::function<void()> callback = std::move(m_onFolded);
  m_onFolded = nullptr;
  if (callback) callback();
}

void AdaptMobileKeyboard::Debug(const std::string& text) const {
  if (!KeyboardHeightManager::EnableKeyboardDebugLog()) return;
  engine::Debug::Log("[AdaptMobileKeyboard] " + node()->GetName() + ": " + text);
}

// Logs a given height once in a row, whatever the reason, as a skip can recur every frame. The
// reset value -1 lets a first skip at height 0 through.
void AdaptMobileKeyboard::LogSkip(const char* reason, int height) {
  if (!KeyboardHeightManager::EnableKeyboardDebugLog() || height == m_lastLoggedSkipHeight) return;
  m_lastLoggedSkipHeight = height;
  Debug(fmt::format("{0}, height={1}, focused={2}, tweenActive={3}", reason, height,
                    InputField && InputField->isFocused(), TweenRunning()));
}

void AdaptMobileKeyboard::LogLayout(const char* stage, int canvasHeight) const {
  if (!KeyboardHeightManager::EnableKeyboardDebugLog()) return;
  std::string text = fmt::format("{0}, canvasHeight={1}, lastApplied={2}", stage, canvasHeight, m_lastAppliedHeight);
  for (std::size_t i = 0; i < AdpatTransforms.size(); ++i) {
    const engine::RectTransform* panel = AdpatTransforms[i].Get();
    if (panel == nullptr) continue;
    text += "\n" + fmt::format("  [{0}] {1}: anchoredPos={2}, sizeDelta={3}", i, panel->node()->GetName(),
                               Text(panel->anchoredPosition()), Text(panel->sizeDelta()));
  }
  Debug(text);
}

}  // namespace vg::ui::KR
