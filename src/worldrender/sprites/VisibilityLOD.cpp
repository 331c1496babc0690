/*
 * Decides whether a node's box is in view and hides or shows its children when the answer flips.
 * Tests arrive from the scheduler's walk or from EvaluateVisibility, and both end in
 * ApplyTestResult. Hiding saves the children's states before changing them, and m_Applied
 * remembers which way of hiding is in force, so that showing undoes that one. A direct test also
 * has to update the scheduler's record, which keeps its own copy of the result.
 */
#include "worldrender/sprites/VisibilityLOD.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/scene/Scenode.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "worldrender/sprites/VisibilityLODRuntime.h"

namespace vg::worldrender {

using engine::Scenode;
using engine::SkeletonAnimation;
using engine::Vector3;

namespace {

// Squared length, so a move below about 0.00001 units counts as none.
bool VectorChanged(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() >= 1e-10f; }

bool RotationChanged(const engine::Quaternion& a, const engine::Quaternion& b) {
  // For unit quaternions the dot product is the cosine of half the angle between them, so turns
  // under roughly 0.16 degrees count as none. The negated form of the same rotation counts as
  // changed, which costs just a recomputation.
  return engine::Quaternion::Dot(a, b) <= 0.999999f;
}

template <class F>
void ForSelfAndDescendants(Scenode& node, const F& visit) {
  visit(node);
  for (int i = 0; i < node.childCount(); ++i) {
    if (Scenode* child = node.GetChild(i)) ForSelfAndDescendants(*child, visit);
  }
}

template <class T, class V>
void SaveOnce(std::unordered_map<engine::InstanceId, std::pair<engine::Ref<T>, V>>& saved, T& object, V value) {
  // try_emplace keeps the first value: an object reached twice, say through a listed child and its
  // listed parent, is not saved again.
  saved.try_emplace(object.GetInstanceID(), engine::Ref<T>(&object), value);
}

// Visits the live entries from last to first, dropping destroyed ones on the way.
template <class T, class F>
void ForEachLiveBackwards(std::vector<engine::Ref<T>>& list, const F& visit) {
  // Going backwards, an erase shifts entries already visited, so none is skipped.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (T* object = list[i].Get()) {
      visit(*object);
    } else {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

}  // namespace

int VisibilityLOD::ClampedHiddenLayer() const { return std::clamp(hiddenLayer, 0, 31); }

void VisibilityLOD::SetCheckInterval(int interval) {
  checkInterval = interval;
  // Compares clamped values: going from 30 to 50 keeps the bucket. Unregister has to come first,
  // as Schedule ignores a component that still has a record.
  if (m_ScheduledInterval != 0 && m_ScheduledInterval != ClampedCheckInterval()) {
    VisibilityLODRuntime::Unregister(this);
    VisibilityLODRuntime::Schedule(this);
  }
}

// The record's count moves into m_TestCount when the record is released, so the sum counts no test
// twice.
std::int64_t VisibilityLOD::testCount() const { return m_TestCount + VisibilityLODRuntime::RecordTests(*this).first; }

std::int64_t VisibilityLOD::lastTestFrame() const {
  return std::max(m_LastTestFrame, VisibilityLODRuntime::RecordTests(*this).second);
}

VisibilityLOD::~VisibilityLOD() = default;

void VisibilityLOD::OnEnable() {
  // Each enabling starts at the default interval; a different one is to be set afterwards.
  checkInterval = kDefaultCheckInterval;
  hiddenLayer = ClampedHiddenLayer();
  RestoreHiddenState();
  m_IsVisible = true;
  // Last, so that the record starts from the state enabling left.
  if (engine::Application::isPlaying()) VisibilityLODRuntime::Register(this);
}

void VisibilityLOD::OnDisable() {
  // Out of its bucket even when play stopped meanwhile: a bucket holds enabled components only.
  VisibilityLODRuntime::Unregister(this);
  RestoreHiddenState();
  // Matches the children just shown; a later test that finds the box outside is then a flip again
  // and hides them.
  m_IsVisible = true;
}

void VisibilityLOD::ResetRuntime() { VisibilityLODRuntime::Reset(); }

void VisibilityLOD::ForceRefresh() {
  InvalidateBoundsCache();
  EvaluateVisibility();
}

void VisibilityLOD::DisableLOD() {
  if (enabled()) {
    SetEnabled(false);
    return;
  }
  RestoreHiddenState();
  m_IsVisible = true;
}

void VisibilityLOD::CollectChildren() {
  controlledChildren.clear();
  collectedSkeletonAnimations.clear();
  Scenode* own = node();
  if (own == nullptr) return;
  for (int i = 0; i < own->childCount(); ++i) {
    if (Scenode* child = own->GetChild(i)) controlledChildren.emplace_back(child);
  }
  // The set keeps each animation to one entry, while the list keeps the depth-first order.
  std::unordered_set<const SkeletonAnimation*> seen;
  std::vector<SkeletonAnimation*> found;
  for (const engine::Ref<Scenode>& child : controlledChildren) {
    ForSelfAndDescendants(*child, [&](Scenode& n) {
      found.clear();
      n.GetComponents(found);
      for (SkeletonAnimation* animation : found) {
        if (seen.insert(animation).second) collectedSkeletonAnimations.emplace_back(animation);
      }
    });
  }
}

engine::Camera* VisibilityLOD::ResolveCamera() {
  // An assigned reference is taken even when disabled. The cached main camera is looked up again
  // once it is destroyed or disabled, so another camera becoming main does not replace it before
  // that. The result can be null.
  if (engine::Camera* reference = referenceCamera.Get()) return reference;
  engine::Camera* cached = m_CachedCamera.Get();
  if (cached == nullptr || !cached->isActiveAndEnabled()) {
    cached = engine::Camera::main();
    m_CachedCamera = engine::Ref<engine::Camera>(cached);
  }
  return cached;
}

const engine::Bounds& VisibilityLOD::WorldBounds() {
  Scenode* own = node();
  if (own == nullptr) return m_WorldBounds;
  // The pose count did not move: no input of the box changed but maybe the local box.
  if (m_BoundsValid && own->poseVersion() == m_BoundsPoseVersion && !VectorChanged(boundsCenter, m_BoundsLocalCenter) &&
      !VectorChanged(boundsSize, m_BoundsLocalSize)) {
    return m_WorldBounds;
  }
  // Noted even if the old box is kept below, so that a pose count that moved without a real change
  // takes the short way out next time.
  m_BoundsPoseVersion = own->poseVersion();
  const Vector3 position = own->position();
  const engine::Quaternion rotation = own->rotation();
  const Vector3 scale = own->lossyScale();
  if (m_BoundsValid && !VectorChanged(position, m_BoundsPosition) && !RotationChanged(rotation, m_BoundsRotation) &&
      !VectorChanged(scale, m_BoundsScale) && !VectorChanged(boundsCenter, m_BoundsLocalCenter) &&
      !VectorChanged(boundsSize, m_BoundsLocalSize)) {
    return m_WorldBounds;
  }
  // The box around the rotated local box: an unrotated node gets centre = transformed centre
  // and size = local size × scale, a rotated one stays covered while it turns into view.
  m_WorldBounds = engine::GeometryUtility::TransformBounds(own->localToWorldMatrix(),
                                                           engine::Bounds(boundsCenter, boundsSize));
  // Stored with a new box and not on the early returns: small moves are measured from the pose the
  // box was made for and add up until they pass the tolerance.
  m_BoundsPosition = position;
  m_BoundsRotation = rotation;
  m_BoundsScale = scale;
  m_BoundsLocalCenter = boundsCenter;
  m_BoundsLocalSize = boundsSize;
  m_BoundsValid = true;
  return m_WorldBounds;
}

void VisibilityLOD::EvaluateVisibility() {
  ++m_TestCount;
  m_LastTestFrame = engine::Time::frameCount();
  engine::Camera* camera = ResolveCamera();
  if (camera == nullptr) {
    // Showing is the fallback, so losing the camera brings hidden children back.
    ApplyTestResult(true, true);
  } else {
    const auto [visible, fully] =
        VisibilityLODRuntime::TestBox(VisibilityLODRuntime::GetFrustumPlanes(*camera), WorldBounds());
    ApplyTestResult(visible, fully);
  }
  // Has to follow the result: the scheduler skips a component whose test agrees with its record,
  // so an outdated record could leave the children in the wrong state. It also makes the record
  // resolve its camera and box anew.
  VisibilityLODRuntime::SyncRecord(*this);
}

void VisibilityLOD::ApplyTestResult(bool visible, bool fullyVisible) {
  // Only a flip touches the children; a change between partly and fully visible just updates the
  // flag.
  if (visible != m_IsVisible) {
    if (visible) {
      RestoreHiddenState();
    } else {
      ApplyHiddenState();
    }
    m_IsVisible = visible;
  }
  m_IsFullyVisible = fullyVisible;
}

void VisibilityLOD::SaveStates() {
  m_SavedLayers.clear();
  m_SavedActive.clear();
  for (const engine::Ref<Scenode>& child : controlledChildren) {
    Scenode* c = child.Get();
    if (c == nullptr) continue;
    // Layers are saved for the whole subtree, as hiding changes every node in it; active flags for
    // the controlled children alone, since deactivating them is enough.
    ForSelfAndDescendants(*c, [&](Scenode& n) { SaveOnce(m_SavedLayers, n, n.layer()); });
    SaveOnce(m_SavedActive, *c, c->activeSelf());
  }
}

void VisibilityLOD::ApplyHiddenState() {
  const AppliedHiddenState requested =
      visibilityMode == ChildVisibilityMode::ScenodeActive ? AppliedHiddenState::ScenodeActive : AppliedHiddenState::Layer;
  // A switch of mode first puts the original states back, so that the save below records those.
  if (m_Applied != AppliedHiddenState::None && m_Applied != requested) RestoreHiddenState();
  // Saving while hidden would record the hidden state: a child from layer 5 would be saved as 31
  // and stay there when shown.
  if (m_Applied == AppliedHiddenState::None) SaveStates();
  if (requested == AppliedHiddenState::ScenodeActive) {
    for (const engine::Ref<Scenode>& child : controlledChildren) {
      if (Scenode* c = child.Get()) c->SetActive(false);
    }
  } else {
    const int layer = ClampedHiddenLayer();
    for (const engine::Ref<Scenode>& child : controlledChildren) {
      if (Scenode* c = child.Get()) ForSelfAndDescendants(*c, [layer](Scenode& n) { n.SetLayer(layer); });
    }
    ForEachLiveBackwards(collectedSkeletonAnimations, [this](SkeletonAnimation& animation) {
      // Saved before disabling; for an animation listed twice, the second pass finds it disabled
      // but the first value stands.
      SaveOnce(m_SavedAnimations, animation, animation.enabled());
      animation.SetEnabled(false);
    });
  }
  m_Applied = requested;
}

void VisibilityLOD::RestoreHiddenState() {
  // Goes by what was applied and not by visibilityMode, which may have changed since. With nothing
  // applied it does nothing, so enabling and disabling can call it freely.
  if (m_Applied == AppliedHiddenState::ScenodeActive) {
    for (auto& [id, saved] : m_SavedActive) {
      if (Scenode* c = saved.first.Get()) c->SetActive(saved.second);
    }
    m_SavedActive.clear();
  } else if (m_Applied == AppliedHiddenState::Layer) {
    // Walks the saved nodes instead of the current hierarchy, so a node moved elsewhere since
    // hiding still gets its layer back; destroyed ones are skipped.
    for (auto& [id, saved] : m_SavedLayers) {
      if (Scenode* n = saved.first.Get()) n->SetLayer(saved.second);
    }
    m_SavedLayers.clear();
    ForEachLiveBackwards(collectedSkeletonAnimations, [this](SkeletonAnimation& animation) {
      auto saved = m_SavedAnimations.find(animation.GetInstanceID());
      // An animation collected after hiding has no saved flag and is left as it is.
      if (saved != m_SavedAnimations.end()) animation.SetEnabled(saved->second.second);
    });
    m_SavedAnimations.clear();
  }
  m_Applied = AppliedHiddenState::None;
}

}  // namespace vg::worldrender
