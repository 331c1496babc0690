/*
 * Lets one layout element take its sizes from another rectangle. The size getters query the target
 * through LayoutUtility on each call and store nothing, so they can't go stale; what has to be
 * kept up is the signal that a parent should ask again. That signal comes from a listener
 * component on the target's node, whose Notify calls SetDirty here. Enabling and SetTarget attach
 * the listener; disabling and a change of target remove it.
 */
#include "ui/layout/LayoutElementReference.h"

#include "engine/scene/Scenode.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "ui/layout/LayoutSupport.h"

namespace vg::ui {

using engine::LayoutUtility;

namespace {

// Without a target the reference reports its padding and no flexible share.
float Borrowed(const engine::Ref<engine::RectTransform>& target, float (*get)(const engine::RectTransform*), int padding) {
  // The padding is added even without a target: a width of 100 with 4 left and 6 right gives 110,
  // and no target gives 10.
  const engine::RectTransform* rect = target.Get();
  return (rect != nullptr ? get(rect) : 0.0f) + static_cast<float>(padding);
}

// Padding is left out here because a flexible size is a share of spare room, not a length.
float Flexible(const engine::Ref<engine::RectTransform>& target, float (*get)(const engine::RectTransform*)) {
  const engine::RectTransform* rect = target.Get();
  return rect != nullptr ? get(rect) : -1.0f;
}

}  // namespace

float LayoutElementReference::minWidth() const {
  return Borrowed(m_Target, &LayoutUtility::GetMinWidth, m_Padding.horizontal());
}
float LayoutElementReference::preferredWidth() const {
  return Borrowed(m_Target, &LayoutUtility::GetPreferredWidth, m_Padding.horizontal());
}
float LayoutElementReference::flexibleWidth() const { return Flexible(m_Target, &LayoutUtility::GetFlexibleWidth); }
float LayoutElementReference::minHeight() const {
  return Borrowed(m_Target, &LayoutUtility::GetMinHeight, m_Padding.vertical());
}
float LayoutElementReference::preferredHeight() const {
  return Borrowed(m_Target, &LayoutUtility::GetPreferredHeight, m_Padding.vertical());
}
float LayoutElementReference::flexibleHeight() const { return Flexible(m_Target, &LayoutUtility::GetFlexibleHeight); }

LayoutElementListener* LayoutElementReference::listener() const { return m_Listener.Get(); }

void LayoutElementReference::SetTarget(engine::RectTransform* target) {
  if (m_Target.Get() == target) return;
  // The old listener has to go first, because GenerateListener overwrites m_Listener and reads the
  // new m_Target.
  DestroyListener();
  m_Target = target;
  GenerateListener();
}

void LayoutElementReference::SetPadding(const engine::RectOffset& padding) {
  m_Padding = padding;
  SetDirty();
}

void LayoutElementReference::SetDirty() { MarkOwnLayoutDirty(*this); }

void LayoutElementReference::OnEnable() {
  GenerateListener();
  SetDirty();
}

void LayoutElementReference::OnDisable() {
  DestroyListener();
  // Marks directly, without the active check that SetDirty makes, so the parent closes the gap
  // this element leaves.
  engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutElementReference::GenerateListener() {
  engine::RectTransform* target = m_Target.Get();
  if (target == nullptr) return;
  LayoutElementListener* listener = target->GetComponent<LayoutElementListener>();
  // One still going at the end of this frame is not reused.
  if (listener != nullptr && listener->IsDestroyPending()) listener = nullptr;
  if (listener == nullptr) {
    listener = target->node()->AddComponent<LayoutElementListener>();
    if (listener == nullptr) return;
    listener->SetHideFlags(engine::HideFlags::HideAndDontSave);
  }
  // Until this line a new listener has no reference, so a Notify during its creation does nothing.
  listener->SetReference(this);
  m_Listener = listener;
}

void LayoutElementReference::DestroyListener() {
  if (LayoutElementListener* listener = m_Listener.Get()) {
    // Cut before Destroy: the listener's own OnDisable calls Notify, which would otherwise mark
    // this element once more.
    listener->SetReference(nullptr);
    engine::Object::Destroy(listener);
  }
  m_Listener = nullptr;
}

void LayoutElementListener::Notify() {
  if (LayoutElementReference* reference = m_LayoutElementReference.Get()) reference->SetDirty();
}

}  // namespace vg::ui
