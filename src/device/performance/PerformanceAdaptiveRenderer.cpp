/*
 * Applies an on or off decision, made from the device's performance level, to scene content.
 * Start, the setters and the level-change callback all end in UpdateRendering, which evaluates the
 * rule and hands the result first to UpdateAdditionalComponents and then to the kind's
 * UpdateRenderer. The base class owns the rule and the subscription; a kind supplies only the
 * target. Targets looked up on the node are cached in a Ref and searched for again when that
 * yields null.
 */
#include "device/performance/PerformanceAdaptiveRenderer.h"

#include "core/log/GLog.h"
#include "device/performance/CullingMaskTarget.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/AdditionalCameraData.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/CanvasGroup.h"

namespace vg::device {

// Nothing called while one of these lists is being walked may run UpdateAdditionalComponents
// again, on this or another instance, because that would clear the list under the loop.
std::vector<engine::ParticleSystem*> PerformanceAdaptiveRenderer::s_Particles;
std::vector<engine::SkeletonGraphic*> PerformanceAdaptiveRenderer::s_Skeletons;

namespace {

using Level = PerformanceSuggestion::PerformanceLevel;

// The components of type T on `node` and on its active descendants (inactive subtrees skipped).
template <class T>
void CollectInActiveChildren(const engine::Scenode& node, std::vector<T*>& out) {
  // One list is shared by the whole recursion, so this relies on GetComponents appending to it.
  // The starting node's own active flag is not tested, only those of its descendants.
  node.GetComponents(out);
  for (int i = 0; i < node.childCount(); ++i) {
    const engine::Scenode* child = node.GetChild(i);
    if (child && child->activeSelf()) CollectInActiveChildren(*child, out);
  }
}

// A miss is not remembered: while the node has no T, each call searches again, so a component
// added later is found.
template <class T>
T* CachedOnNode(engine::Ref<T>& cache, const engine::Component& owner) {
  if (T* live = cache.Get()) return live;
  T* found = owner.GetComponent<T>();
  cache = engine::Ref<T>(found);
  return found;
}

}  // namespace

bool PerformanceAdaptiveRenderer::Evaluate(AdaptiveOperation operation, PerformanceLevel configured,
                                           PerformanceLevel current) {
  // Comes before the switch so that NotEqual, too, gives false for an unconfigured component.
  if (configured == PerformanceLevel::Unknown) return false;
  // Levels are ordered by their numeric value: current 3 against configured 2 makes Greater and
  // NotEqual true, Less and Equals false.
  const int l = static_cast<int>(current);
  const int c = static_cast<int>(configured);
  switch (operation) {
    case AdaptiveOperation::Equals: return l == c;
    case AdaptiveOperation::NotEqual: return l != c;
    case AdaptiveOperation::Greater: return l > c;
    case AdaptiveOperation::Less: return l < c;
  }
  // Reached only when the operation holds a number outside the four enumerators; the content then
  // stays on.
  return true;
}

// Applies at once even while the component is disabled, as neither this setter nor UpdateRendering
// checks for that.
void PerformanceAdaptiveRenderer::SetOperation(AdaptiveOperation operation) {
  if (operation == m_Operation) return;
  m_Operation = operation;
  UpdateRendering();
}

void PerformanceAdaptiveRenderer::SetRenderingLevel(PerformanceLevel level) {
  if (level == m_RenderingLevel) return;
  m_RenderingLevel = level;
  UpdateRendering();
}

// No earlier result is kept, so every call applies its decision again in full: a level change that
// leaves the answer at on still replays the particles and re-initialises the skeletons.
void PerformanceAdaptiveRenderer::UpdateRendering() {
  const bool enable =
      m_RenderingLevel != PerformanceLevel::Unknown &&
      Evaluate(m_Operation, m_RenderingLevel, PerformanceSuggestion::GetPerformanceLevel());
  core::GLog::DebugFormat("[PerformanceAdaptiveRenderer] {0} ({1}): {2}", node()->GetName(),
                          TypeName(), enable ? "on" : "off");
  UpdateAdditionalComponents(enable);
  UpdateRenderer(enable);
}

void PerformanceAdaptiveRenderer::Awake() {
  // Bound once and kept, so that OnDisable removes the same delegate OnEnable added. It has to be
  // bound before the first OnEnable.
  m_OnPerformanceLevelCallback =
      engine::Delegate<void(PerformanceLevel)>::Bind(*this, &PerformanceAdaptiveRenderer::OnPerformanceLevelChanged);
}

void PerformanceAdaptiveRenderer::Start() { UpdateRendering(); }

void PerformanceAdaptiveRenderer::OnEnable() {
  // Guards against a second Add, which would make one level change run the update twice.
  if (m_Subscribed) return;
  PerformanceSuggestion::OnPerformanceLevelChanged().Add(m_OnPerformanceLevelCallback);
  m_Subscribed = true;
}

void PerformanceAdaptiveRenderer::OnDisable() {
  if (!m_Subscribed) return;
  PerformanceSuggestion::OnPerformanceLevelChanged().Remove(m_OnPerformanceLevelCallback);
  m_Subscribed = false;
}

// The level passed in is ignored; UpdateRendering asks PerformanceSuggestion for the current one.
void PerformanceAdaptiveRenderer::OnPerformanceLevelChanged(PerformanceLevel) {
  // One component's failure must not end the raise for the others.
  try {
    UpdateRendering();
  } catch (...) {
    engine::ReportHandlerFailure("OnPerformanceLevelChanged");
  }
}

void PerformanceAdaptiveRenderer::UpdateAdditionalComponents(bool enable) {
  // Cleared before use as well as after: an exception thrown in the loop skips the clear at the
  // end, and OnPerformanceLevelChanged swallows it.
  s_Particles.clear();
  CollectInActiveChildren(*node(), s_Particles);
  for (engine::ParticleSystem* particles : s_Particles) {
    if (enable) {
      particles->Play(true);
    } else {
      particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
    }
  }
  // Drops the raw pointers, so the static list does not hold components that may be destroyed
  // before the next use.
  s_Particles.clear();

  s_Skeletons.clear();
  CollectInActiveChildren(*node(), s_Skeletons);
  for (engine::SkeletonGraphic* skeleton : s_Skeletons) {
    if (enable) {
      skeleton->Initialize(true);
    } else {
      skeleton->Clear();
    }
  }
  s_Skeletons.clear();
}

void PerformanceAdaptiveCameraRenderer::UpdateRenderer(bool enable) {
  // Without camera data on the node this does nothing, although the particles and skeletons have
  // already been switched.
  if (auto* data = CachedOnNode(m_CameraData, *this)) data->SetRenderPostProcessing(enable);
}

void PerformanceAdaptiveComponentRenderer::UpdateRenderer(bool enable) {
  for (const auto& ref : m_Components) {
    engine::Component* component = ref.Get();
    if (!component) continue;
    // The enabled switch is reached through three separate types, so each is tried in turn. A
    // component that is none of them is skipped silently, as is an empty reference.
    if (auto* behaviour = dynamic_cast<engine::Behaviour*>(component)) {
      behaviour->SetEnabled(enable);
    } else if (auto* renderer = dynamic_cast<engine::Renderer*>(component)) {
      renderer->SetEnabled(enable);
    } else if (auto* collider = dynamic_cast<engine::Collider*>(component)) {
      collider->SetEnabled(enable);
    }
  }
}

void PerformanceAdaptiveCullingMask::UpdateRenderer(bool enable) {
  engine::Component* manager = m_Manager.Get();
  if (!manager) {
    // ICullingMaskTarget is not an engine component, so the node's components are tested one by
    // one and the first match wins. It is cached as a Component, hence the second cast below.
    for (engine::Component* c : node()->components()) {
      if (dynamic_cast<ICullingMaskTarget*>(c)) {
        manager = c;
        break;
      }
    }
    m_Manager = engine::Ref<engine::Component>(manager);
  }
  auto* target = dynamic_cast<ICullingMaskTarget*>(manager);
  if (!target) return;
  const int mask = target->LayerMask();
  // Off clears the bits of layerMask and on sets all of them, including any that were not set
  // before. With a stored mask of 3 and a layerMask of 6, off gives 1 and a following on gives 7.
  // Bits outside layerMask are untouched.
  target->SetLayerMask(enable ? (mask | layerMask) : (mask & ~layerMask));
}

// After a deactivation the setters can still bring the node back, since they call UpdateRendering
// directly and need no subscription.
void PerformanceAdaptiveScenodeRenderer::UpdateRenderer(bool enable) { node()->SetActive(enable); }

void PerformanceAdaptiveGroupRenderer::UpdateRenderer(bool enable) {
  for (const auto& ref : m_Renderers) {
    if (engine::Renderer* renderer = ref.Get()) renderer->SetEnabled(enable);
  }
}

void PerformanceAdaptiveUIRenderer::UpdateRenderer(bool enable) {
  if (auto* group = CachedOnNode(m_CanvasGroup, *this)) {
    group->SetAlpha(enable ? 1.0f : 0.0f);
    // Alpha alone would leave a hidden group catching input meant for whatever lies behind it.
    group->SetBlocksRaycasts(enable);
  }
}

// Being a friend of the base class lets this function name the private m_Operation and
// m_RenderingLevel. The fields listed for the kinds are public, and kinds without a Field line add
// no setting of their own.
void RegisterPerformanceAdaptiveTypes() {
  auto& types = engine::TypeRegistry::Instance();
  types.Register<PerformanceAdaptiveRenderer, engine::Behaviour>("PerformanceAdaptiveRenderer")
      .Field("m_Operation", &PerformanceAdaptiveRenderer::m_Operation)
      .Field("m_RenderingLevel", &PerformanceAdaptiveRenderer::m_RenderingLevel);
  types.Register<PerformanceAdaptiveCameraRenderer, PerformanceAdaptiveRenderer>(
      "PerformanceAdaptiveCameraRenderer");
  types.Register<PerformanceAdaptiveComponentRenderer, PerformanceAdaptiveRenderer>(
           "PerformanceAdaptiveComponentRenderer")
      .Field("m_Components", &PerformanceAdaptiveComponentRenderer::m_Components);
  types.Register<PerformanceAdaptiveCullingMask, PerformanceAdaptiveRenderer>(
           "PerformanceAdaptiveCullingMask")
      .Field("layerMask", &PerformanceAdaptiveCullingMask::layerMask);
  types.Register<PerformanceAdaptiveScenodeRenderer, PerformanceAdaptiveRenderer>(
      "PerformanceAdaptiveScenodeRenderer");
  types.Register<PerformanceAdaptiveGroupRenderer, PerformanceAdaptiveRenderer>(
           "PerformanceAdaptiveGroupRenderer")
      .Field("m_Renderers", &PerformanceAdaptiveGroupRenderer::m_Renderers);
  types.Register<PerformanceAdaptiveUIRenderer, PerformanceAdaptiveRenderer>(
      "PerformanceAdaptiveUIRenderer");
}

}  // namespace vg::device
