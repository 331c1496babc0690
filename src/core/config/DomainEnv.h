#pragma once
// The host environment of the build's services: which set of hosts the service-host facade
// hands out.

#include <cstdint>

namespace vg::core {

enum class DomainEnv : std::int32_t { None = 0, Test = 1, PreRelease = 2, Release = 3 };

}  // namespace vg::core
