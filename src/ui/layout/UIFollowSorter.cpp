/*
 * Keeps a list of followers beside the scene's sibling order and moves both together. Followers
 * enter through Register, and Sort then works on that list, reading the Distance and HasChanged
 * values that placement left on them, so placing has to come before sorting. Disabling empties the
 * list; enabling gathers the direct children again.
 */
#include "ui/layout/UIFollowSorter.h"

#include <algorithm>

#include "engine/scene/Scenode.h"
#include "ui/layout/UIFollow.h"
#include "ui/layout/UIFollowTracker.h"

namespace vg::ui {

void UIFollowSorter::Register(UIFollow* follow) {
  if (follow == nullptr || follow->node() == nullptr) return;
  for (const engine::Ref<UIFollow>& listed : m_Follows) {
    if (listed.Get() == follow) return;
  }
  // At its place in sibling order among the listed ones.
  const int index = follow->node()->GetSiblingIndex();
  // Dead entries are passed over. With siblings 1 and 4 listed, a follower at 3 goes in before 4;
  // if no listed index is larger it goes last.
  auto at = std::find_if(m_Follows.begin(), m_Follows.end(), [&](const engine::Ref<UIFollow>& listed) {
    const UIFollow* other = listed.Get();
    return other != nullptr && other->node() != nullptr && other->node()->GetSiblingIndex() > index;
  });
  m_Follows.insert(at, engine::Ref<UIFollow>(follow));
}

void UIFollowSorter::Unregister(UIFollow* follow) {
  std::erase_if(m_Follows, [&](const engine::Ref<UIFollow>& listed) { return listed.Get() == follow; });
}

void UIFollowSorter::OnEnable() {
  UIFollowTracker::AddSorter(this);
  engine::Scenode* own = node();
  for (int i = 0; own != nullptr && i < own->childCount(); ++i) {
    UIFollow* follow = own->GetChild(i)->GetComponent<UIFollow>();
    // A follower that is tracked joins its nearest sorter (this one, unless its own node has one).
    if (follow != nullptr && follow->isActiveAndEnabled()) follow->JoinSorter();
  }
}

void UIFollowSorter::OnDisable() {
  UIFollowTracker::RemoveSorter(this);
  m_Follows.clear();
}

// Equal keys give false both ways round, so ties keep their present order.
bool UIFollowSorter::NeedsSwap(const UIFollow& follow, const UIFollow& other) const {
  if (follow.SortingOrder() != other.SortingOrder()) return follow.SortingOrder() < other.SortingOrder();
  switch (m_SortAxis) {
    case Axis::X: return follow.node()->position().x > other.node()->position().x;
    case Axis::Y: return follow.node()->position().y > other.node()->position().y;
    default: return follow.Distance() > other.Distance();
  }
}

void UIFollowSorter::Sort() {
  std::erase_if(m_Follows, [](const engine::Ref<UIFollow>& listed) {
    return listed == nullptr || listed->node() == nullptr;
  });
  // On the Z axis with equal orders, distances 5, 9, 7, all changed: 9 moves before 5, then 7
  // stays behind 9 but moves before 5, giving 9, 7, 5. A pair in which neither changed is not
  // compared.
  for (std::size_t i = 1; i < m_Follows.size(); ++i) {
    UIFollow& follow = *m_Follows[i];
    for (std::size_t j = 0; j < i; ++j) {
      UIFollow& other = *m_Follows[j];
      if (!(follow.HasChanged() || other.HasChanged()) || !NeedsSwap(follow, other)) continue;
      // Copied first because the erase destroys the list entry. `follow` and `other` refer to the
      // objects, not to list slots, so they outlast the shuffle.
      engine::Ref<UIFollow> moved = m_Follows[i];
      m_Follows.erase(m_Follows.begin() + static_cast<long>(i));
      m_Follows.insert(m_Follows.begin() + static_cast<long>(j), moved);
      // Before the other one, wherever children without a follower put it.
      if (follow.node()->parent() == other.node()->parent()) {
        follow.node()->SetSiblingIndex(other.node()->GetSiblingIndex());
      }
      break;
    }
  }
}

}  // namespace vg::ui
