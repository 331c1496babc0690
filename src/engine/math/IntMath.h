#pragma once
// Two's-complement wrapping for the integer vectors: grid coordinates come from data and
// scripts, and signed overflow must not be undefined behaviour (the engine wraps as well).

#include <cstdint>

namespace vg::engine::intmath {

constexpr int WrappingAdd(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr int WrappingSub(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr int WrappingMul(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace vg::engine::intmath
