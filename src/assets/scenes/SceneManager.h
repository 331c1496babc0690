#pragma once
// The scripts' scene loading: a preload that puts a main scene in place and one additive scene on
// top of it, and switches of that additive scene for another one (the new scene is loaded before
// the old one goes). While a preload runs, the engine gives loading priority over frame time.
// Every additive scene load that finishes, whoever started it, is announced on the message bus
// as "ON_SCENE_LOADED" with the scene's name.
//
//   SceneManager::PreloadScenes({"firstpkg/scenes/Main", "firstpkg/scenes/Harbour"}, onReady);
//   ...                                   // SceneManager::progress() goes 0 -> 0.5 -> 1
//   SceneManager::SwitchScene("firstpkg/scenes/Island", "Island", onSwitched);
//
// Not to be confused with engine::SceneManager, which holds the open scenes. The state belongs to
// the current engine runtime and is set up on first use (bus announcement, reset routine). Loads
// are given no failure callback: a failed preload or switch never calls back. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Delegate.h"

namespace vg::assets {

class QexSceneLoadHandle;

class SceneManager {
 public:
  using Callback = std::function<void()>;

  static constexpr const char* kSceneLoadedMessage = "ON_SCENE_LOADED";
  // Loading settings while a preload runs, and once it has finished.
  static constexpr int kPreloadUploadTimeSlice = 8;
  static constexpr int kIdleUploadTimeSlice = 2;

  // `paths` holds the main scene's key and its first additive scene's key; any other count calls
  // `callback` (when given) at once and loads nothing. Otherwise `callback` runs once both
  // scenes are loaded.
  static void PreloadScenes(const std::vector<std::string>& paths, Callback callback);
  // Replaces the current additive scene by the scene at `key`, named `sceneName`. False when that
  // scene is the current additive scene already, and (with a warning) when no additive scene has
  // been loaded yet; true when the switch was started. `callback` runs when it is done.
  static bool SwitchScene(const std::string& key, const std::string& sceneName, Callback callback);

  // The name of the engine's active scene.
  static std::string CurenetSceneName();
  static bool isPreloading();
  // (main scene's progress + current additive scene's progress) / 2, a missing handle being 0.
  static float progress();
  // Scripts may subscribe; nothing here raises it. Process-wide.
  static engine::Event<std::string, std::string>& activeSceneChanged();

  // The main scene of the last preload, and the current additive scene; null when none.
  static std::shared_ptr<QexSceneLoadHandle> mainSceneHandle();
  static std::shared_ptr<QexSceneLoadHandle> curSceneHandle();

  SceneManager() = delete;
};

}  // namespace vg::assets
