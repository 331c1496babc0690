#pragma once
// Lifts a chat window's panels above the soft keyboard while its input field is edited: each
// panel (pivoted at its vertical centre) keeps its top edge and gives up the keyboard's height
// at the bottom, tweened over TweenTime or at once; "CHAT_KEYBOARD_MOVE_FINISH" goes to the
// scripts when a move has finished. When the edit ends it waits three frames and until no finger
// is on the screen, then puts the panels back (again followed by the message). Heights are
// KeyboardHeightManager::GetRelativeHeight in the units of CanvasRect (the UI root's rectangle
// when unset). Works in the update phase. Main thread.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/Tween.h"

namespace vg::engine {
class InputField;
class RectTransform;
}  // namespace vg::engine

namespace vg::ui::KR {

class AdaptMobileKeyboard final : public engine::Behaviour {
 public:
  static constexpr const char* kMoveFinishMessage = "CHAT_KEYBOARD_MOVE_FINISH";

  // Template settings.
  engine::Ref<engine::InputField> InputField;
  // Panels to move; entries may be missing.
  std::vector<engine::Ref<engine::RectTransform>> AdpatTransforms;
  engine::Ref<engine::RectTransform> CanvasRect;
  float TweenTime = 0.15f;
  bool IsTween = true;

  // Called once when the panels are back at rest.
  void setOnFoldedAction(std::function<void()> callback) { m_onFolded = std::move(callback); }
  bool IsFolded() const { return m_isFolded; }
  void SetNeedResetByStatus(bool status) { m_needRest = status; }
  void SetNeedResetByInversionStatus(bool status) { m_needRest = !status; }
  // (Re)starts the wait for the keyboard to close when the object is active and a reset is wanted.
  void RequestResetAfterKeyboard();
  void ResetPos();
  void DismissKeyboardForExternalUI() {}

  // The height the panels were last adapted to (canvas units); 0 at rest.
  int lastAppliedHeight() const { return m_lastAppliedHeight; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool EnsureOriginCache();
  void TakeOriginCache();
  bool IsAdapted(int height) const;
  void AdpatePos();
  int QueryHeight() const;
  void ApplyLayout(int height);
  void ApplyOrigins();
  void KillTween();
  bool TweenRunning() const { return m_tween.IsActive(); }
  void OnEndEdit(std::string text);
  void StartReset();
  engine::Routine ResetAfterKeyboard(engine::Ref<AdaptMobileKeyboard> self);
  void Rest();
  void LogSkip(const char* reason, int height);
  void LogLayout(const char* stage, int canvasHeight) const;
  void Debug(const std::string& text) const;
  engine::RectTransform* Canvas();

  std::vector<engine::Vector2> m_originPositions;
  std::vector<engine::Vector2> m_originSizes;
  engine::Tween m_tween;
  int m_tweenId = 0;
  engine::RoutineHandle m_resetRoutine;
  int m_lastAppliedHeight = 0;
  int m_lastLoggedSkipHeight = -1;
  bool m_reportedAdaptFailure = false;
  bool m_needRest = true;
  std::function<void()> m_onFolded;
  bool m_isFolded = true;
  bool m_subscribed = false;
};

}  // namespace vg::ui::KR
