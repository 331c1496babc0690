/*
 * Defines the default log hooks, which forward each message unchanged to the engine's logger at
 * the matching severity.
 */
#include "net/tcp/Log.h"

#include "engine/log/Logger.h"

namespace vg::net {

Log::Hook Log::Info = [](std::string_view message) { engine::Debug::Log(message); };
Log::Hook Log::Warning = [](std::string_view message) { engine::Debug::LogWarning(message); };
Log::Hook Log::Error = [](std::string_view message) { engine::Debug::LogError(message); };

}  // namespace vg::net
