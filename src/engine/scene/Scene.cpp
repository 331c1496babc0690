/*
 * Keeps the loaded scenes as records found by handle, and runs the registered builders that fill
 * them. A Scene is a bare handle that looks its record up in the current manager at each query, so
 * one whose record is gone reads as invalid, unnamed and empty. While a load runs, changes of the
 * active scene are made silently, and the outermost load reports the net change at its end. The
 * persistent scene, made in the constructor, is left out of unloading, counting and lookup by name
 * or index.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/log/Guarded.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {
SceneManager* s_Current = nullptr;
// Serves while no manager is set; being a local static, it is built on first use.
SceneManager& Fallback() {
  static SceneManager manager;
  return manager;
}
}  // namespace

bool Scene::IsValid() const { return SceneManager::Current().Data(m_Handle) != nullptr; }
bool Scene::isLoaded() const {
  auto* data = SceneManager::Current().Data(m_Handle);
  return data && data->loaded;
}
std::string Scene::name() const {
  auto* data = SceneManager::Current().Data(m_Handle);
  return data ? data->name : std::string();
}
int Scene::rootCount() const {
  auto* data = SceneManager::Current().Data(m_Handle);
  return data ? static_cast<int>(data->roots.size()) : 0;
}
void Scene::GetRootNodes(std::vector<Scenode*>& out) const {
  if (auto* data = SceneManager::Current().Data(m_Handle)) {
    // Appends to `out` without clearing it, so roots of several scenes can be gathered in one
    // vector.
    out.insert(out.end(), data->roots.begin(), data->roots.end());
  }
}

SceneManager::SceneManager() {
  // Handles count up from 1, so here the persistent scene gets 1 and the first active scene 2. 0
  // is not handed out and stands for no scene.
  m_Persistent = Make("DontDestroyOnLoad");
  m_Active = Make("Untitled");
}

SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Current() { return s_Current ? *s_Current : Fallback(); }
void SceneManager::SetCurrent(SceneManager* manager) { s_Current = manager; }

SceneHandle SceneManager::Make(std::string name) {
  auto data = std::make_unique<SceneData>();
  data->handle = m_Next++;
  data->name = std::move(name);
  if (m_LoadClock) data->loadTime = m_LoadClock();
  SceneHandle handle = data->handle;
  m_Scenes.push_back(std::move(data));
  return handle;
}

// Records are held by unique_ptr, so the returned pointer stays valid when m_Scenes grows, but not
// once the scene is unloaded.
SceneManager::SceneData* SceneManager::Data(SceneHandle handle) {
  for (auto& s : m_Scenes) {
    if (s->handle == handle) return s.get();
  }
  return nullptr;
}
const SceneManager::SceneData* SceneManager::Data(SceneHandle handle) const {
  return const_cast<SceneManager*>(this)->Data(handle);
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
  // Registering a name again replaces its builder, which keeps one entry per name.
  for (auto& [existing, b] : m_Builders) {
    if (existing == name) {
      b = std::move(builder);
      return;
    }
  }
  m_Builders.emplace_back(std::move(name), std::move(builder));
}

bool SceneManager::HasScene(std::string_view name) const {
  return std::any_of(m_Builders.begin(), m_Builders.end(),
                     [&](const auto& entry) { return entry.first == name; });
}

Scene SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  auto it = std::find_if(m_Builders.begin(), m_Builders.end(),
                         [&](const auto& entry) { return entry.first == name; });
  if (it == m_Builders.end()) {
    Debug::LogError("[SceneManager] Scene '" + std::string(name) +
                    "' couldn't be loaded because it has not been registered.");
    return Scene();
  }
  Builder builder = it->second;  // the builder may register scenes itself
  std::function<void()> afterFirstLoad;
  if (m_BeforeFirstLoad || m_AfterFirstLoad) {
    std::function<void()> beforeFirstLoad = std::move(m_BeforeFirstLoad);
    afterFirstLoad = std::move(m_AfterFirstLoad);
    // Cleared before either callback runs, so a load started inside them finds none. A moved-from
    // std::function is not guaranteed to be empty, hence the explicit null.
    m_BeforeFirstLoad = nullptr;
    m_AfterFirstLoad = nullptr;
    if (beforeFirstLoad) GuardedCall(nullptr, beforeFirstLoad);
  }
  const SceneHandle previous = m_Active;
  const bool outerLoad = !m_Loading;
  SceneHandle handle = 0;
  {
    // The load's own unloads and switches raise no change; the outermost load raises one. The
    // flag is restored however the load ends.
    struct LoadingScope {
      bool& flag;
      bool saved;
      explicit LoadingScope(bool& loading) : flag(loading), saved(loading) { flag = true; }
      ~LoadingScope() { flag = saved; }
    } scope(m_Loading);
    if (mode == LoadSceneMode::Single) {
      // Handles are gathered first because UnloadScene erases from m_Scenes, which would break a
      // loop over it.
      std::vector<SceneHandle> others;
      for (auto& s : m_Scenes) {
        if (s->handle != m_Persistent) others.push_back(s->handle);
      }
      for (SceneHandle h : others) UnloadScene(Scene(h));
    }
    handle = Make(std::string(name));
    m_Active = handle;
    GuardedCall(nullptr, [&] { builder(Scene(handle)); });
    // An additive load gives the active role back to the scene that had it. If there was none, the
    // new scene stays active.
    if (mode == LoadSceneMode::Additive && Data(previous)) m_Active = previous;
  }
  if (outerLoad) {
    // Puts the old handle back for a moment so that ChangeActive sees the whole load as one step.
    // Going from scene 2 to 3 raises (2, 3); an additive load that kept 2 active raises nothing.
    const SceneHandle next = m_Active;
    m_Active = previous;
    ChangeActive(next);
  }
  GuardedCall(nullptr, [&] { m_SceneLoaded.Invoke(Scene(handle), mode); });
  if (afterFirstLoad) GuardedCall(nullptr, afterFirstLoad);
  return Scene(handle);
}

Scene SceneManager::CreateScene(std::string name) { return Scene(Make(std::move(name))); }

bool SceneManager::UnloadScene(Scene scene) {
  SceneData* data = Data(scene.handle());
  if (!data || data->handle == m_Persistent) return false;
  // A copy, so the loop is unaffected when RemoveRoot erases from the record's own list.
  std::vector<Scenode*> roots = data->roots;
  for (Scenode* root : roots) Object::DestroyImmediate(root);
  data->loaded = false;
  std::erase_if(m_Scenes, [&](const auto& s) { return s->handle == scene.handle(); });
  if (m_Active == scene.handle()) {
    // The most recently made of the remaining scenes takes over, as the loop keeps the last match;
    // with none left the active handle becomes 0.
    SceneHandle next = 0;
    for (auto& s : m_Scenes) {
      if (s->handle != m_Persistent) next = s->handle;
    }
    ChangeActive(next);
  }
  GuardedCall(nullptr, [&] { m_SceneUnloaded.Invoke(scene); });
  return true;
}

bool SceneManager::SetActiveScene(Scene scene) {
  if (!Data(scene.handle()) || scene.handle() == m_Persistent) return false;
  ChangeActive(scene.handle());
  return true;
}

void SceneManager::ChangeActive(SceneHandle next) {
  const SceneHandle previous = m_Active;
  m_Active = next;
  // The handle is switched even during a load; only the event is held back.
  if (previous == next || m_Loading) return;
  m_ActiveSceneChanged.InvokeGuarded("[SceneManager] activeSceneChanged", Scene(previous),
                                     Scene(next));
}

double SceneManager::ActiveSceneLoadTime() const {
  const SceneData* data = Data(m_Active);
  return data ? data->loadTime : 0.0;
}

void SceneManager::SetFirstLoadCallbacks(std::function<void()> before,
                                         std::function<void()> after) {
  m_BeforeFirstLoad = std::move(before);
  m_AfterFirstLoad = std::move(after);
}

Scene SceneManager::GetSceneByName(std::string_view name) const {
  for (auto& s : m_Scenes) {
    if (s->name == name && s->handle != m_Persistent) return Scene(s->handle);
  }
  return Scene();
}

int SceneManager::sceneCount() const {
  return static_cast<int>(m_Scenes.size()) - 1;  // the persistent scene is not counted
}

Scene SceneManager::GetSceneAt(int index) const {
  // Counts past the persistent scene: with handles 1 (persistent), 2 and 5, index 1 gives 5. An
  // index out of range, negative ones included, gives an invalid scene.
  int i = 0;
  for (auto& s : m_Scenes) {
    if (s->handle == m_Persistent) continue;
    if (i++ == index) return Scene(s->handle);
  }
  return Scene();
}

void SceneManager::AddRoot(SceneHandle scene, Scenode* node) {
  SceneData* data = Data(scene);
  if (!data) {
    // No scene loaded: nodes go to a fresh default scene.
    ChangeActive(Make("Untitled"));
    data = Data(m_Active);
  }
  // Takes the handle from the record, since it differs from `scene` when a default scene was just
  // made.
  node->m_Scene = data->handle;
  data->roots.push_back(node);
}

void SceneManager::RemoveRoot(SceneHandle scene, Scenode* node) {
  if (SceneData* data = Data(scene)) std::erase(data->roots, node);
}

}  // namespace vg::engine
