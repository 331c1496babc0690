#pragma once
// The memory manager's system: creates the scene object "[RuntimeMemorySystemMono]" under the
// root object with the RuntimeMemorySystemMono component, configures it from the start-up asset,
// starts the deferred tuning-file load on it, then runs the automatic memory check every
// checkIntervalTime seconds of game time and forwards pause and resume.
//
// Calling sequence: MemoryStartUp::CreateSystem creates it and calls Init; the root object
// drives OnUpdate and OnPause; destroying the system destroys the scene object.

#include <cstdint>
#include <string_view>

#include "assets/memory/RuntimeMemorySystemMono.h"
#include "core/startup/SystemBase.h"
#include "engine/object/Object.h"

namespace vg::core {
class GameManager;
}

namespace vg::assets {

class MemoryStartUp;

class MemorySystem : public core::SystemBase {
 public:
  // The scene object's name; the script helper API finds the component by it.
  static constexpr std::string_view GoName = "[RuntimeMemorySystemMono]";

  // Creates and configures the component when there is none yet; always takes the start-up
  // asset's check interval.
  void Init(const MemoryStartUp& memoryStartUp, core::GameManager& gameManager);

  void OnUpdate() override;
  void OnPause(bool pauseStatus) override;

  std::int32_t CheckIntervalTime() const { return checkIntervalTime; }
  RuntimeMemorySystemMono* Component() const { return _runtimeMemorySystemMono.Get(); }
  float DeltaTime() const { return _deltaTime; }

 protected:
  void OnDestroyed() override;

 private:
  std::int32_t checkIntervalTime = 30;
  engine::Ref<RuntimeMemorySystemMono> _runtimeMemorySystemMono;
  float _deltaTime = 0.0f;
};

}  // namespace vg::assets
