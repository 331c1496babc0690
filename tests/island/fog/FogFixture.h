#pragma once
// The fog tests' fixture: island types registered, a fog component on its own node, flat unlock
// grids, and readers of a mask texture's bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "core/log/GLog.h"
#include "engine/scene/Scenode.h"
#include "island/IslandServices.h"
#include "island/fog/FogMaskBuilder.h"
#include "island/fog/ZireIslandFog.h"
#include "support/EngineTest.h"

namespace vg::island::test {

class FogFixture : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    RegisterIslandServices();
  }

  static ZireIslandFog* MakeFog(const char* name = "IslandFog") {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name);
    return node->AddComponent<ZireIslandFog>();
  }

  static std::vector<int> Filled(int w, int h, int value) {
    return std::vector<int>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), value);
  }

  static FogGrid Grid(int w, int h, int value = 0) {
    FogGrid grid(w, h);
    std::fill(grid.cells.begin(), grid.cells.end(), value);
    return grid;
  }

  // The byte of texture pixel (x, y), row y counted from the bottom as uploaded.
  static int Byte(const engine::Texture2D& texture, int x, int y) {
    return texture.GetRawTextureData()[static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width()) + x];
  }
};

}  // namespace vg::island::test
