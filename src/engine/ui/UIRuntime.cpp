/*
 * Runs the canvas update and holds the queues and lists it works from. ForceUpdateCanvases, called
 * by the frame phase or directly, moves each queue into a work list and runs the stages over it.
 * Layout comes first, so a graphic queued by a layout stage is still rebuilt in the same update,
 * while layout queued by a graphic stage waits for the next one. Queued items carry a Ref that is
 * checked before each call; the canvas, raycaster, event system and selectable lists hold plain
 * pointers, so their owners must remove themselves.
 */
#include "engine/ui/UIRuntime.h"

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/render/Material.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace vg::engine {

namespace {
// Depth in the hierarchy: 0 for a root or null, 2 for a grandchild of a root.
int ParentCount(const Scenode* node) {
  int count = 0;
  for (const Scenode* n = node ? node->parent() : nullptr; n != nullptr; n = n->parent()) ++count;
  return count;
}
}  // namespace

UIRuntime::UIRuntime(Runtime& runtime) : m_Runtime(runtime) {
  m_Phase = runtime.Loop().InsertPhaseBefore("GUI", "Canvases", [this] { ForceUpdateCanvases(); });
}

// The phase callback captures this, so it must leave the loop together with the object.
UIRuntime::~UIRuntime() { m_Runtime.Loop().RemovePhase(m_Phase); }

Ref<Material> UIRuntime::defaultCanvasMaterial() {
  // A failed creation leaves the member null, so the next call tries again.
  if (m_DefaultCanvasMaterial == nullptr) {
    m_DefaultCanvasMaterial = Material::Create(nullptr);
    if (m_DefaultCanvasMaterial != nullptr) m_DefaultCanvasMaterial->SetName("Default UI Material");
  }
  return m_DefaultCanvasMaterial;
}

UIRuntime& UIRuntime::Current() { return Runtime::Current().Extension<UIRuntime>(); }

UIRuntime* UIRuntime::Active() {
  Runtime* runtime = Runtime::TryCurrent();
  if (runtime == nullptr) return nullptr;
  if (runtime->IsShutDown()) return runtime->FindExtension<UIRuntime>();
  return &runtime->Extension<UIRuntime>();
}

UIRuntime* UIRuntime::Find() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<UIRuntime>() : nullptr;
}

bool UIRuntime::RegisterForLayoutRebuild(RectTransform* layoutRoot) {
  if (layoutRoot == nullptr || m_RebuildingLayout) return false;
  for (const Ref<RectTransform>& queued : m_LayoutQueue) {
    // Already queued counts as success; false means null or refused mid-stage.
    if (queued.Get() == layoutRoot) return true;
  }
  m_LayoutQueue.emplace_back(layoutRoot);
  return true;
}

bool UIRuntime::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element) {
  if (element == nullptr || m_RebuildingLayout) return false;
  for (const QueuedGraphic& queued : m_LayoutElementQueue) {
    if (queued.element == element) return true;
  }
  m_LayoutElementQueue.push_back(QueuedGraphic{element, Ref<Object>(element->canvasElementObject())});
  return true;
}

void UIRuntime::UnregisterCanvasElementForLayoutRebuild(ICanvasElement* element) {
  if (m_RebuildingLayout) {
    // Leave the work list alone mid-stage; the dead entry is skipped.
    for (auto& [depth, queued] : m_LayoutElementWork) {
      // The element may be about to go away; once its owner is reset, the stages no longer touch
      // the raw element pointer.
      if (queued.element == element) queued.owner.Reset();
    }
  }
  std::erase_if(m_LayoutElementQueue, [&](const QueuedGraphic& q) { return q.element == element; });
}

bool UIRuntime::RegisterForGraphicRebuild(ICanvasElement* element) {
  if (element == nullptr || m_RebuildingGraphics) return false;
  for (const QueuedGraphic& queued : m_GraphicQueue) {
    if (queued.element == element) return true;
  }
  m_GraphicQueue.push_back(QueuedGraphic{element, Ref<Object>(element->canvasElementObject())});
  return true;
}

void UIRuntime::UnregisterForGraphicRebuild(ICanvasElement* element) {
  if (m_RebuildingGraphics) {
    // Leave the queue alone mid-stage; the dead entry is skipped.
    for (QueuedGraphic& queued : m_GraphicWork) {
      if (queued.element == element) queued.owner.Reset();
    }
  }
  std::erase_if(m_GraphicQueue, [&](const QueuedGraphic& q) { return q.element == element; });
}

void UIRuntime::ForceUpdateCanvases() {
  // The size is read again on each pass, so a canvas added by UpdateRootRect is visited too.
  for (std::size_t i = 0; i < m_Canvases.size(); ++i) {
    Canvas* canvas = m_Canvases[i];
    if (canvas->isRootCanvas()) GuardedCall(canvas, [&] { canvas->UpdateRootRect(); });
  }
  RunLayoutStages();
  RunGraphicStages();
  // Both rebuilding flags are down again here, so a handler can queue new work, which waits for
  // the next update.
  GuardedCall(nullptr, [&] { willRenderCanvases.Invoke(); });
}

void UIRuntime::RunLayoutStages() {
  if (m_LayoutQueue.empty() && m_LayoutElementQueue.empty()) return;
  m_RebuildingLayout = true;
  m_LayoutWork.clear();
  m_LayoutElementWork.clear();
  for (Ref<RectTransform>& root : m_LayoutQueue) {
    // Roots destroyed since they were queued drop out here.
    if (RectTransform* rt = root.Get()) m_LayoutWork.emplace_back(ParentCount(rt->node()), rt);
  }
  m_LayoutQueue.clear();
  for (QueuedGraphic& queued : m_LayoutElementQueue) {
    Object* owner = queued.owner.Get();
    if (owner == nullptr) continue;
    auto* component = dynamic_cast<Component*>(owner);
    // An owner that is not a Component sorts as depth 0, with the roots.
    m_LayoutElementWork.emplace_back(ParentCount(component ? component->node() : nullptr), queued);
  }
  m_LayoutElementQueue.clear();
  // Parents before children: a parent's layout sizes the children's.
  auto byDepth = [](const auto& a, const auto& b) { return a.first < b.first; };
  // Depths 2, 0, 1 become 0, 1, 2; the stable sort keeps equal depths in the order they were
  // queued.
  std::stable_sort(m_LayoutWork.begin(), m_LayoutWork.end(), byDepth);
  std::stable_sort(m_LayoutElementWork.begin(), m_LayoutElementWork.end(), byDepth);
  // Each stage finishes for all roots and then all elements before the next begins. The references
  // are read again every time because an earlier call may have destroyed a target.
  for (CanvasUpdate stage : {CanvasUpdate::Prelayout, CanvasUpdate::Layout, CanvasUpdate::PostLayout}) {
    for (auto& [depth, root] : m_LayoutWork) {
      if (RectTransform* rt = root.Get()) {
        GuardedCall(rt, [&] { LayoutRebuilder::Rebuild(*rt, stage); });
      }
    }
    for (auto& work : m_LayoutElementWork) {
      ICanvasElement* element = work.second.element;
      if (Object* owner = work.second.owner.Get()) GuardedCall(owner, [&] { element->Rebuild(stage); });
    }
  }
  for (auto& work : m_LayoutElementWork) {
    ICanvasElement* element = work.second.element;
    if (Object* owner = work.second.owner.Get()) GuardedCall(owner, [&] { element->LayoutComplete(); });
  }
  // Counts roots, once per update rather than once per stage; canvas elements are not included.
  m_LayoutRebuilds += static_cast<std::int64_t>(m_LayoutWork.size());
  m_LayoutWork.clear();
  m_LayoutElementWork.clear();
  m_RebuildingLayout = false;
}

void UIRuntime::RunGraphicStages() {
  if (m_GraphicQueue.empty()) return;
  m_RebuildingGraphics = true;
  // The queue is empty after the swap and stays so until the flag drops, since registration is
  // refused. Swapping also lets the two vectors reuse their storage.
  m_GraphicWork.swap(m_GraphicQueue);
  for (CanvasUpdate stage : {CanvasUpdate::PreRender, CanvasUpdate::LatePreRender}) {
    for (QueuedGraphic& queued : m_GraphicWork) {
      Object* owner = queued.owner.Get();
      if (owner == nullptr) continue;
      GuardedCall(owner, [&] { queued.element->Rebuild(stage); });
    }
  }
  // Completion starts only when both stages are over for every graphic, and only those still alive
  // are told and counted.
  for (QueuedGraphic& queued : m_GraphicWork) {
    if (queued.owner.Get() != nullptr) {
      GuardedCall(queued.owner.Get(), [&] { queued.element->GraphicUpdateComplete(); });
      ++m_GraphicRebuilds;
    }
  }
  m_GraphicWork.clear();
  m_RebuildingGraphics = false;
}

void UIRuntime::AddCanvas(Canvas* canvas) {
  if (std::find(m_Canvases.begin(), m_Canvases.end(), canvas) == m_Canvases.end()) {
    m_Canvases.push_back(canvas);
  }
}

void UIRuntime::RemoveCanvas(Canvas* canvas) { std::erase(m_Canvases, canvas); }

void UIRuntime::AddRaycaster(BaseRaycaster* raycaster) {
  if (std::find(m_Raycasters.begin(), m_Raycasters.end(), raycaster) == m_Raycasters.end()) {
    m_Raycasters.push_back(raycaster);
  }
}

void UIRuntime::RemoveRaycaster(BaseRaycaster* raycaster) { std::erase(m_Raycasters, raycaster); }

void UIRuntime::AddEventSystem(EventSystem* system) {
  // Erasing first moves a re-added system to the back, which makes it the current one: adding A, B
  // and then A again gives B, A.
  std::erase(m_EventSystems, system);
  m_EventSystems.push_back(system);
}

void UIRuntime::RemoveEventSystem(EventSystem* system) { std::erase(m_EventSystems, system); }

void UIRuntime::AddSelectable(Selectable* selectable) {
  if (std::find(m_Selectables.begin(), m_Selectables.end(), selectable) == m_Selectables.end()) {
    m_Selectables.push_back(selectable);
  }
}

void UIRuntime::RemoveSelectable(Selectable* selectable) { std::erase(m_Selectables, selectable); }

EventSystem* UIRuntime::currentEventSystem() const {
  // The most recently enabled one.
  return m_EventSystems.empty() ? nullptr : m_EventSystems.back();
}

}  // namespace vg::engine
