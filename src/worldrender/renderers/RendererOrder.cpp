/*
 * Writes a sorting layer and a summed sorting order to renderers, one at a time or for a whole
 * subtree. RendererOrder holds the values and writes them when it is enabled or when one changes
 * while active. RendererOrderGroup passes its own values to the RendererOrder list it took at
 * enabling, and each of those adds its own offset.
 */
#include "worldrender/renderers/RendererOrder.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {

namespace {

bool ActiveInHierarchy(const engine::Component& component) {
  return component.node() != nullptr && component.node()->activeInHierarchy();
}

}  // namespace

engine::Renderer* RendererOrder::Renderer() {
  // A miss is not remembered, so a renderer added to the node later is still found by the next
  // call.
  if (!m_Renderer && node() != nullptr) m_Renderer = engine::Ref<engine::Renderer>(node()->GetComponent<engine::Renderer>());
  return m_Renderer.Get();
}

void RendererOrder::Changed(int& field, int value) {
  if (field == value) return;
  field = value;
  // On an inactive node the value is only stored; OnEnable writes it later.
  if (ActiveInHierarchy(*this)) SetRendererOrder();
}

void RendererOrder::SetSortingLayerID(int value) { Changed(m_SortingLayerID, value); }
void RendererOrder::SetSortingOrder(int value) { Changed(m_SortingOrder, value); }
void RendererOrder::SetSortingAddOrder(int value) { Changed(m_SortingAdditionOrder, value); }

void RendererOrder::SetRendererOrder() {
  engine::Renderer* renderer = Renderer();
  if (renderer == nullptr) return;
  // A base of 100 with an addition of 3 gives 103, and a new base of 200 gives 203.
  const int order = m_SortingOrder + m_SortingAdditionOrder;
  if (renderer->sortingLayerID() == m_SortingLayerID && renderer->sortingOrder() == order) return;
  renderer->SetSortingLayerID(m_SortingLayerID);
  renderer->SetSortingOrder(order);
}

void RendererOrder::OnEnable() { SetRendererOrder(); }

void RendererOrderGroup::OnEnable() {
  m_ChildRendererList.clear();
  if (node() == nullptr) return;
  std::vector<RendererOrder*> found;
  node()->GetComponentsInChildren<RendererOrder>(true, found);
  m_ChildRendererList.reserve(found.size());
  for (RendererOrder* order : found) m_ChildRendererList.emplace_back(order);
}

template <class Setter>
void RendererOrderGroup::Push(Setter setter, int value) {
  // Children compare the value with their own, so one that has it already does nothing. An
  // inactive child stores it for its own OnEnable.
  if (!ActiveInHierarchy(*this)) return;
  for (const engine::Ref<RendererOrder>& ref : m_ChildRendererList) {
    if (RendererOrder* order = ref.Get()) (order->*setter)(value);
  }
}

void RendererOrderGroup::SetSortingOrder(int value) {
  if (m_SortingOrder == value) return;
  m_SortingOrder = value;
  Push(&RendererOrder::SetSortingOrder, value);
}

void RendererOrderGroup::SetSortingLayerID(int value) {
  if (m_SortingLayerID == value) return;
  m_SortingLayerID = value;
  Push(&RendererOrder::SetSortingLayerID, value);
}

}  // namespace vg::worldrender
