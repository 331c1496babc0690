/*
 * Lists network interfaces from getifaddrs, unless the current runtime carries a replacement list.
 * Each link-layer entry becomes one NetworkInterface, with its type taken from the kernel's
 * hardware type and, for Ethernet framing, a look into sysfs.
 */
#include "engine/device/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/loop/Runtime.h"

namespace vg::engine {

namespace {

struct NetworkInterfaceOverride final : RuntimeExtension {
  explicit NetworkInterfaceOverride(Runtime&) {}
  // nullopt means no replacement; an empty vector is a replacement too and reports a machine with
  // no interfaces.
  std::optional<std::vector<NetworkInterface>> interfaces;
};

// Wireless links are Ethernet-framed; the kernel marks them in sysfs. The name comes from the
// system's own list, so it is a plain interface name (no path separators).
bool IsWireless(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return false;
  }
  // With an error code, exists reports a failed lookup as false and does not throw.
  std::error_code error;
  const std::filesystem::path base = std::filesystem::path("/sys/class/net") / name;
  return std::filesystem::exists(base / "wireless", error) ||
         std::filesystem::exists(base / "phy80211", error);
}

NetworkInterfaceType TypeOf(unsigned short hardwareType, const std::string& name) {
  switch (hardwareType) {
    case ARPHRD_ETHER:
      // The hardware type alone cannot tell Wi-Fi from cable here, since a Wi-Fi card in normal
      // use also reports ARPHRD_ETHER.
      return IsWireless(name) ? NetworkInterfaceType::Wireless80211 : NetworkInterfaceType::Ethernet;
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
      return NetworkInterfaceType::Wireless80211;
    case ARPHRD_LOOPBACK:
      return NetworkInterfaceType::Loopback;
    default:
      return NetworkInterfaceType::Unknown;
  }
}

std::vector<NetworkInterface> MachineInterfaces() {
  std::vector<NetworkInterface> result;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return result;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // getifaddrs returns an entry per address, so one interface can appear under AF_PACKET,
    // AF_INET and AF_INET6; keeping AF_PACKET avoids repeats. ifa_addr may be null and is tested
    // before it is read.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    NetworkInterface item;
    item.name = entry->ifa_name;
    item.type = TypeOf(link->sll_hatype, item.name);
    // sll_addr holds 8 bytes: an Ethernet length of 6 is kept whole, while a larger reported
    // length is cut to 8.
    const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof(link->sll_addr));
    item.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
    item.up = (entry->ifa_flags & IFF_UP) != 0;
    result.push_back(std::move(item));
  }
  // Names and addresses were copied into the result, so nothing in it points into the freed list.
  freeifaddrs(list);
  return result;
}

}  // namespace

std::vector<NetworkInterface> NetworkInterface::GetAllNetworkInterfaces() {
  // TryCurrent and FindExtension let this work with no runtime or no replacement; both cases fall
  // through to the machine's list.
  if (Runtime* runtime = Runtime::TryCurrent()) {
    if (auto* replaced = runtime->FindExtension<NetworkInterfaceOverride>()) {
      if (replaced->interfaces) return *replaced->interfaces;
    }
  }
  return MachineInterfaces();
}

void NetworkInterface::SetInterfacesForRuntime(
    std::optional<std::vector<NetworkInterface>> interfaces) {
  Runtime::Current().Extension<NetworkInterfaceOverride>().interfaces = std::move(interfaces);
}

}  // namespace vg::engine
