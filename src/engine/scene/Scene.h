#pragma once
// Named scenes: each holds root nodes. Loading a scene runs the builder registered for its name;
// a single load first unloads every other scene (nodes marked to survive live in the persistent
// scene). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Delegate.h"

namespace vg::engine {

class Scenode;
using SceneHandle = int;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene {
 public:
  Scene() = default;
  explicit Scene(SceneHandle handle) : m_Handle(handle) {}

  SceneHandle handle() const { return m_Handle; }
  bool IsValid() const;
  bool isLoaded() const;
  std::string name() const;
  int rootCount() const;
  void GetRootNodes(std::vector<Scenode*>& out) const;

  friend bool operator==(const Scene&, const Scene&) = default;

 private:
  SceneHandle m_Handle = 0;
};

class SceneManager {
 public:
  // Fills a freshly created scene (it is the active scene while the builder runs).
  using Builder = std::function<void(Scene)>;

  SceneManager();
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  static SceneManager& Current();
  static void SetCurrent(SceneManager* manager);

  void RegisterScene(std::string name, Builder builder);
  bool HasScene(std::string_view name) const;

  // Returns an invalid scene (and logs an error) for a name nobody registered.
  Scene LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  Scene CreateScene(std::string name);
  // Destroys the scene's nodes. The persistent scene cannot be unloaded.
  bool UnloadScene(Scene scene);

  Scene GetActiveScene() const { return Scene(m_Active); }
  bool SetActiveScene(Scene scene);
  Scene GetSceneByName(std::string_view name) const;
  int sceneCount() const;
  Scene GetSceneAt(int index) const;
  Scene PersistentScene() const { return Scene(m_Persistent); }

  Event<Scene, LoadSceneMode>& sceneLoaded() { return m_SceneLoaded; }
  Event<Scene>& sceneUnloaded() { return m_SceneUnloaded; }
  // (previous, next) whenever another scene becomes the active one: SetActiveScene, a single
  // load (once, after the new scene is built and before sceneLoaded), an additive load into an
  // empty manager, and unloading the active scene. The previous scene may be gone already.
  // Each handler is called guarded.
  Event<Scene, Scene>& activeSceneChanged() { return m_ActiveSceneChanged; }

  // The clock a scene's load time is read from (the runtime's scaled time); 0 without one.
  void SetLoadClock(std::function<double()> clock) { m_LoadClock = std::move(clock); }
  // The load clock's reading when the active scene was loaded (or created).
  double ActiveSceneLoadTime() const;
  // Called around the first load of this manager: `before` right before the scene is made,
  // `after` after sceneLoaded. Each is called once; a load started inside them is no first load.
  void SetFirstLoadCallbacks(std::function<void()> before, std::function<void()> after);

 private:
  friend class Scene;
  friend class Scenode;
  struct SceneData {
    SceneHandle handle = 0;
    std::string name;
    std::vector<Scenode*> roots;
    bool loaded = true;
    double loadTime = 0.0;
  };
  SceneData* Data(SceneHandle handle);
  const SceneData* Data(SceneHandle handle) const;
  void AddRoot(SceneHandle scene, Scenode* node);
  void RemoveRoot(SceneHandle scene, Scenode* node);
  SceneHandle Make(std::string name);
  // Makes `next` the active scene and raises activeSceneChanged when it is another one.
  void ChangeActive(SceneHandle next);

  std::vector<std::unique_ptr<SceneData>> m_Scenes;  // loaded scenes in load order
  std::vector<std::pair<std::string, Builder>> m_Builders;
  SceneHandle m_Next = 1;
  SceneHandle m_Active = 0;
  SceneHandle m_Persistent = 0;
  Event<Scene, LoadSceneMode> m_SceneLoaded;
  Event<Scene> m_SceneUnloaded;
  Event<Scene, Scene> m_ActiveSceneChanged;
  std::function<double()> m_LoadClock;
  std::function<void()> m_BeforeFirstLoad;
  std::function<void()> m_AfterFirstLoad;
  bool m_Loading = false;  // a load's own unloads and switches raise no change of their own
};

}  // namespace vg::engine
