/*
 * Finds which subtree a layout change affects, recomputes it, and resolves the sizes that a node's
 * components report. MarkLayoutForRebuild only registers a root with the active UIRuntime; Rebuild
 * does the work in four walks over that root's subtree. Sizes are gathered from the children up
 * and rectangles are set from the parent down, first horizontally and then vertically. The
 * horizontal axis must be finished first, so that heights can depend on final widths.
 * LayoutUtility is what layout groups call during those walks to read their children's sizes.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"

namespace vg::engine {

namespace {

// True when at least one role matches the probe and currently takes part; a matching role that
// does not is passed over.
template <class Probe>
bool HasActive(const RectTransform& rect, Probe probe) {
  for (const LayoutRole& role : rect.layoutRoles()) {
    if (probe(role) && role.TakesPart()) return true;
  }
  return false;
}

bool IsLayoutGroupNode(const RectTransform& rect) {
  return HasActive(rect, [](const LayoutRole& r) { return r.group; });
}

bool HasController(const RectTransform& rect) {
  return HasActive(rect, [](const LayoutRole& r) { return r.controller != nullptr; });
}

// Children first, then the node's elements. Subtrees without layout elements are skipped.
template <class Action>
void PerformLayoutCalculation(Scenode* node, Action&& action) {
  const RectTransform* rect = node ? node->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return;
  const bool hasElements = HasActive(*rect, [](const LayoutRole& r) { return r.element != nullptr; });
  // Ends the descent as well: anything below a node with neither an element nor a group is not
  // calculated from this root.
  if (!hasElements && !IsLayoutGroupNode(*rect)) return;
  // Children go first because a parent group sums up the sizes that its children have just
  // computed.
  for (int i = 0; i < node->childCount(); ++i) PerformLayoutCalculation(node->GetChild(i), action);
  // By index over a copy-free list: an element's calculation does not change components.
  const std::vector<LayoutRole>& roles = rect->layoutRoles();
  for (std::size_t i = 0; i < roles.size(); ++i) {
    if (roles[i].element != nullptr && roles[i].TakesPart()) action(*roles[i].element);
  }
}

// Self-controllers first, then the others, then the children. Subtrees of nodes without
// controllers are skipped.
template <class Action>
void PerformLayoutControl(Scenode* node, Action&& action) {
  const RectTransform* rect = node ? node->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr || !HasController(*rect)) return;
  // Pass 0 runs the self-controllers, pass 1 the rest. A fitter must settle the node's own size
  // before a group on the same node divides it among the children.
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<LayoutRole>& roles = rect->layoutRoles();
    for (std::size_t i = 0; i < roles.size(); ++i) {
      const LayoutRole& role = roles[i];
      if (role.controller == nullptr || !role.TakesPart()) continue;
      if (role.selfController == (pass == 0)) action(*role.controller);
    }
  }
  // Only after this node's controllers have run do the children have the rectangles that their own
  // groups divide.
  for (int i = 0; i < node->childCount(); ++i) PerformLayoutControl(node->GetChild(i), action);
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (rect == nullptr || rect->IsDestroyed() || rect->node() == nullptr) return;
  if (!rect->node()->activeInHierarchy()) return;
  RectTransform* root = rect;
  // Climbs while each parent is an active layout group, because a changed child can alter the size
  // of every group in that chain. For a label in a row in a column, the column becomes the root;
  // the first parent that is no group ends the climb, even if there are groups above it.
  for (Scenode* parent = rect->node()->parent(); parent != nullptr; parent = parent->parent()) {
    auto* parentRect = parent->GetComponent<RectTransform>();
    if (parentRect == nullptr || !IsLayoutGroupNode(*parentRect)) break;
    root = parentRect;
  }
  // With no group above and no controller on the node itself, a rebuild would move nothing.
  if (root == rect && !HasController(*rect)) return;
  // Without an active UIRuntime the mark is dropped.
  if (UIRuntime* ui = UIRuntime::Active()) ui->RegisterForLayoutRebuild(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
  if (layoutRoot == nullptr || layoutRoot->IsDestroyed()) return;
  // Runs at once from the given node: it neither climbs to enclosing groups nor needs an earlier
  // mark.
  Rebuild(*layoutRoot, CanvasUpdate::Layout);
}

void LayoutRebuilder::Rebuild(RectTransform& root, CanvasUpdate stage) {
  // Stages other than Layout are ignored.
  if (stage != CanvasUpdate::Layout || root.node() == nullptr) return;
  Scenode* node = root.node();
  PerformLayoutCalculation(node, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
  PerformLayoutControl(node, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
  PerformLayoutCalculation(node, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
  PerformLayoutControl(node, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

float LayoutUtility::Property(const RectTransform* rect, float (*get)(const ILayoutElement&),
                              float defaultValue) {
  if (rect == nullptr || rect->node() == nullptr) return 0.0f;
  float value = defaultValue;
  // A start value far below ordinary priorities, so the first usable value replaces the default.
  int priority = -1 << 30;
  for (const LayoutRole& role : rect->layoutRoles()) {
    ILayoutElement* element = role.element;
    if (element == nullptr || !role.TakesPart()) continue;
    const float v = get(*element);
    // A component without a value does not hide the others: priority 1 reporting -1 still lets a
    // priority 0 report of 80 through.
    if (v < 0) continue;
    const int p = element->layoutPriority();
    // A higher priority wins even with a smaller value, and equal priorities keep the larger one:
    // 40 and 60 at priority 0 give 60, but 50 at priority 1 beats both.
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority && v > value) {
      value = v;
    }
  }
  return value;
}

float LayoutUtility::GetMinWidth(const RectTransform* rect) {
  return Property(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0);
}
float LayoutUtility::GetPreferredWidth(const RectTransform* rect) {
  // Min and preferred may come from different components, so preferred is raised to min: min 80
  // with preferred 50 gives 80. Layout groups count on this order when they interpolate between
  // the two.
  return std::max(GetMinWidth(rect),
                  Property(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0));
}
float LayoutUtility::GetFlexibleWidth(const RectTransform* rect) {
  // Falls back to 0 when nothing reports a share, so such a child takes no surplus unless its
  // group forces expansion.
  return Property(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0);
}
float LayoutUtility::GetMinHeight(const RectTransform* rect) {
  return Property(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}
float LayoutUtility::GetPreferredHeight(const RectTransform* rect) {
  return std::max(GetMinHeight(rect),
                  Property(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0));
}
float LayoutUtility::GetFlexibleHeight(const RectTransform* rect) {
  return Property(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}
// The axis forms let groups run the same code for both directions: 0 means width, any other value
// height.
float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
  return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

}  // namespace vg::engine
