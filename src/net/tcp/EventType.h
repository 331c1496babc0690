/*
 * Tags each receive pipe entry as connection start, frame or end.
 */
#pragma once

#include <cstdint>

namespace vg::net {

enum class EventType : std::int32_t { Connected = 0, Data = 1, Disconnected = 2 };

}  // namespace vg::net
