#pragma once
// Re-orders the siblings of the HUD followers under one parent so that farther elements draw
// behind nearer ones: in each frame that one of them moved, one insertion pass over the
// followers moves an element before the first one it should draw behind it, by SortingOrder
// first (lower first) and then by the sort axis (greater world y, greater Distance, or greater
// world x first). A follower is listed once, in sibling order; one that moves takes the sibling
// index of the follower it moves before, so children without a follower keep their places
// among the others. Driven by UIFollowTracker while it is enabled.

#include <vector>

#include "engine/object/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::ui {

class UIFollow;

class UIFollowSorter final : public engine::UIBehaviour {
 public:
  enum class Axis : int { X = 0, Y = 1, Z = 2 };

  Axis SortAxis() const { return m_SortAxis; }
  void SetSortAxis(Axis axis) { m_SortAxis = axis; }

  // Lists a follower once, at its place in sibling order; unregistering removes it.
  void Register(UIFollow* follow);
  void Unregister(UIFollow* follow);
  // The listed followers, in the order the last pass left them.
  const std::vector<engine::Ref<UIFollow>>& Follows() const { return m_Follows; }

  // One insertion pass (the tracker's, each frame).
  void Sort();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterFollowTypes();
  // Whether `follow` should come before `other`.
  bool NeedsSwap(const UIFollow& follow, const UIFollow& other) const;

  std::vector<engine::Ref<UIFollow>> m_Follows;
  Axis m_SortAxis = Axis::Z;
};

}  // namespace vg::ui
