/*
 * Keeps registered lines by address and their groups by the material's instance id. m_Groups owns
 * the groups and m_Sorted points to the same ones in draw order, so Register and Unregister must
 * change both together: a group comes with its first line and goes with its last. Update walks
 * m_Sorted and picks the drawing path anew each frame. The pool is separate from registration;
 * GetLine and RecycleLine neither register nor unregister.
 */
#include "worldrender/lines/InstancingLineManager.h"

#include <algorithm>
#include <stdexcept>

#include "core/runtime/PerRuntime.h"
#include "engine/log/Logger.h"
#include "engine/loop/Application.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "worldrender/lines/InstancingLine.h"
#include "worldrender/lines/TestMultipleLine.h"

namespace vg::worldrender {

namespace {

// The running runtime's manager.
class InstancingLineState final : public core::PerRuntime<InstancingLineState> {
 public:
  using PerRuntime::PerRuntime;
  void Clear() { instance = nullptr; }
  engine::Ref<InstancingLineManager> instance;
};

}  // namespace

// Uses TryGet, so asking creates neither the state nor a manager.
InstancingLineManager* InstancingLineManager::TryInstance() {
  InstancingLineState* state = InstancingLineState::TryGet();
  return state != nullptr ? state->instance.Get() : nullptr;
}

InstancingLineManager* InstancingLineManager::Instance() {
  InstancingLineState& state = InstancingLineState::Get();
  if (InstancingLineManager* known = state.instance.Get()) return known;
  // A manager already placed in a scene is adopted before a second one would be made.
  if (engine::Ref<InstancingLineManager> found = engine::Object::FindObjectOfType<InstancingLineManager>()) {
    state.instance = found;
    return found.Get();
  }
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("InstancingLineManager");
  if (engine::Application::isPlaying()) node->DontDestroyOnLoad();
  InstancingLineManager* manager = node->AddComponent<InstancingLineManager>();
  // Repeats what Awake stores if that has run by now, and makes the manager known if it has not.
  state.instance = engine::Ref<InstancingLineManager>(manager);
  return manager;
}

void InstancingLineManager::Awake() {
  InstancingLineState& state = InstancingLineState::Get();
  // The first manager stays the known one; a later one does not replace it.
  if (!state.instance) state.instance = engine::Ref<InstancingLineManager>(this);
  m_Pool.reserve(kPoolCapacity);
  engine::Debug::Log("InstancingLineManager Init");
}

void InstancingLineManager::OnDestroy() {
  InstancingLineState* state = InstancingLineState::TryGet();
  // Only the known manager clears the entry, so destroying another one leaves Instance()
  // unchanged.
  if (state != nullptr && state->instance.Get() == this) state->instance = nullptr;
}

// Hands out the line recycled last, with whatever settings it still carries; nothing is reset
// here.
std::shared_ptr<InstancingLine> InstancingLineManager::GetLine() {
  if (m_Pool.empty()) return InstancingLine::Create();
  std::shared_ptr<InstancingLine> line = std::move(m_Pool.back());
  m_Pool.pop_back();
  return line;
}

// Expects a line that was unregistered before and is handed in once, since neither is checked:
// otherwise GetLine could give out a line still being drawn, or the same line twice. kPoolCapacity
// is only reserved space, not a limit.
void InstancingLineManager::RecycleLine(std::shared_ptr<InstancingLine> line) {
  if (line) m_Pool.push_back(std::move(line));
}

void InstancingLineManager::Register(const std::shared_ptr<InstancingLine>& line, int priority) {
  if (!line || !line->Material || m_AllLines.contains(line.get())) return;
  m_AllLines.emplace(line.get(), line);
  // Creates an empty slot for a material seen for the first time; the block below fills it.
  std::unique_ptr<InstancingLineMatGroup>& slot = m_Groups[line->Material.GetInstanceID()];
  if (!slot) {
    // The first line's priority becomes the group's. A later line with the same material joins it
    // whatever its own priority: a group made with 5 stays at 5 when a line comes with 1.
    slot = std::make_unique<InstancingLineMatGroup>(line->Material, priority);
    // Finds the first group with a higher priority, so equal ones keep their order of creation: a
    // new 3 in [1, 3, 5] lands between 3 and 5.
    auto at = std::find_if(m_Sorted.begin(), m_Sorted.end(),
                           [priority](const InstancingLineMatGroup* g) { return g->priority() > priority; });
    m_Sorted.insert(at, slot.get());
  }
  slot->AddLine(line.get());
}

void InstancingLineManager::Unregister(const std::shared_ptr<InstancingLine>& line) {
  if (!line) return;
  auto it = m_AllLines.find(line.get());
  if (it == m_AllLines.end()) return;
  // Keeps the line alive until the group has let it go.
  const std::shared_ptr<InstancingLine> held = std::move(it->second);
  // Erased before the group lookup, so the line counts as unregistered even if no group is found.
  m_AllLines.erase(it);
  // The group the line is a member of, even when its material was swapped meanwhile.
  InstancingLineMatGroup* member = line->m_Group != nullptr ? line->m_Group : GroupOf(*line);
  if (member == nullptr) return;
  // Looked up by the group's own material, because the line's may be a different one by now.
  auto group = m_Groups.find(member->material().GetInstanceID());
  if (group == m_Groups.end()) return;
  // A result of 0 means that no line is left. The pointer has to leave m_Sorted first, because
  // erasing from m_Groups destroys the group.
  if (group->second->RemoveLine(line.get()) == 0) {
    std::erase(m_Sorted, group->second.get());
    m_Groups.erase(group);
  }
}

bool InstancingLineManager::IsRegistered(const InstancingLine& line) const {
  return m_AllLines.contains(&line);
}

InstancingLineMatGroup* InstancingLineManager::FindGroup(const engine::Material* material) const {
  if (material == nullptr) return nullptr;
  auto it = m_Groups.find(material->GetInstanceID());
  return it == m_Groups.end() ? nullptr : it->second.get();
}

InstancingLineMatGroup* InstancingLineManager::GroupOf(const InstancingLine& line) const {
  if (!line.Material) return nullptr;
  auto it = m_Groups.find(line.Material.GetInstanceID());
  return it == m_Groups.end() ? nullptr : it->second.get();
}

// Writing into a line's public lists marks nothing by itself; these calls do that, for the group
// of the line's current material or, without an argument, for all groups.
void InstancingLineManager::SetMatricesDirty(const InstancingLine& line) {
  if (InstancingLineMatGroup* group = GroupOf(line)) group->MarkMatricesDirty();
}
void InstancingLineManager::SetUVParamsDirty(const InstancingLine& line) {
  if (InstancingLineMatGroup* group = GroupOf(line)) group->MarkUVParamsDirty();
}
void InstancingLineManager::SetColorsDirty(const InstancingLine& line) {
  if (InstancingLineMatGroup* group = GroupOf(line)) group->MarkColorsDirty();
}
void InstancingLineManager::SetMatricesDirty() {
  for (InstancingLineMatGroup* group : m_Sorted) group->MarkMatricesDirty();
}
void InstancingLineManager::SetUVParamsDirty() {
  for (InstancingLineMatGroup* group : m_Sorted) group->MarkUVParamsDirty();
}
void InstancingLineManager::SetColorsDirty() {
  for (InstancingLineMatGroup* group : m_Sorted) group->MarkColorsDirty();
}

void InstancingLineManager::Update() {
  const engine::GraphicsDevice* device = engine::GraphicsDevice::TryCurrent();
  // Checked every frame, so a change of ForceFallbackDraw takes effect at the next Update. A
  // missing device takes the fallback path too.
  if (ForceFallbackDraw || device == nullptr || !device->supportsInstancing) {
    DrawFallback();
  } else {
    DrawInstanced();
  }
}

void InstancingLineManager::DrawInstanced() {
  for (InstancingLineMatGroup* group : m_Sorted) group->Draw();
}

void InstancingLineManager::DrawFallback() {
  // Made on first use and then shared by all groups.
  if (!m_FallbackMaterial) {
    engine::Ref<engine::Shader> shader = engine::Shader::Find(kFallbackShader);
    if (!shader) {
      // The error is logged once, but the shader is searched for again on each fallback draw, so
      // lines appear as soon as it can be found.
      if (!m_FallbackShaderMissingLogged) {
        engine::Debug::LogError(std::string("InstancingLineManager: the shader \"") + kFallbackShader +
                                "\" is missing; lines are not drawn without instancing");
        m_FallbackShaderMissingLogged = true;
      }
      return;
    }
    m_FallbackMaterial = engine::Material::Create(shader);
    m_FallbackMaterial->SetName("InstancingLineFallback");
  }
  for (InstancingLineMatGroup* group : m_Sorted) group->FallbackDraw(m_FallbackMaterial);
}

// Makes both behaviours known under their names, each with one public field; the strings have to
// match whatever refers to these types by name.
void RegisterInstancingLineTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<InstancingLineManager, engine::Behaviour>("InstancingLineManager")
      .Field("ForceFallbackDraw", &InstancingLineManager::ForceFallbackDraw);
  types.Register<TestMultipleLine, engine::Behaviour>("TestMultipleLine")
      .Field("material", &TestMultipleLine::material);
}

}  // namespace vg::worldrender
