#pragma once

#include <cstdint>
#include <string_view>

namespace vg::core {

// The root object's phase, and the phase in which a start-up's system is created.
enum class GameState : std::int32_t { None = 0, Awake = 1, Game = 2 };

constexpr std::string_view ToString(GameState state) {
  switch (state) {
    case GameState::None: return "None";
    case GameState::Awake: return "Awake";
    case GameState::Game: return "Game";
  }
  return "Unknown";
}

}  // namespace vg::core
