#pragma once
// Alpha, interactivity and raycast blocking for a whole subtree. Groups nest: alphas multiply,
// and a group that ignores its parents ends the walk upwards. Changes notify the UI behaviours
// below (OnCanvasGroupChanged).

#include "engine/scene/Behaviour.h"

namespace vg::engine {

class Scenode;

class CanvasGroup final : public Behaviour {
 public:
  float alpha() const { return m_Alpha; }
  void SetAlpha(float alpha);
  bool interactable() const { return m_Interactable; }
  void SetInteractable(bool value);
  bool blocksRaycasts() const { return m_BlocksRaycasts; }
  void SetBlocksRaycasts(bool value);
  bool ignoreParentGroups() const { return m_IgnoreParentGroups; }
  void SetIgnoreParentGroups(bool value);

  // The raycast filter of the group: false lets raycasts through the subtree.
  bool IsRaycastLocationValid() const { return m_BlocksRaycasts; }

  // The combined values of the enabled groups at and above `node`.
  static float EffectiveAlpha(const Scenode* node);
  static bool AllowsInteraction(const Scenode* node);

  void OnEnable() override { Changed(); }
  void OnDisable() override { Changed(); }

 private:
  friend void RegisterUiTypes();
  void Changed();

  float m_Alpha = 1.0f;
  bool m_Interactable = true;
  bool m_BlocksRaycasts = true;
  bool m_IgnoreParentGroups = false;
};

}  // namespace vg::engine
