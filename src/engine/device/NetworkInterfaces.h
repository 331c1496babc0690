#pragma once
// The machine's network interfaces, as the system lists them (getifaddrs, link-layer entries):
// name, kind and hardware address, in the system's order. Main thread.
//
// A test may replace the list for the current runtime (SetInterfacesForRuntime); without a
// replacement the machine's own list is read on every call.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vg::engine {

enum class NetworkInterfaceType : int {
  Unknown = 1,
  Ethernet = 6,
  Loopback = 24,
  Wireless80211 = 71,
};

struct NetworkInterface {
  std::string name;
  NetworkInterfaceType type = NetworkInterfaceType::Unknown;
  // The link-layer address; empty when the interface has none.
  std::vector<std::uint8_t> hardwareAddress;
  bool up = false;

  static std::vector<NetworkInterface> GetAllNetworkInterfaces();
  // nullopt: the machine's list again. Needs a running runtime; ends with it.
  static void SetInterfacesForRuntime(std::optional<std::vector<NetworkInterface>> interfaces);
};

}  // namespace vg::engine
