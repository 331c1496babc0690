/*
 * Answers questions about the device from a process-wide set of overrides first and from the Linux
 * host second. The overrides sit behind one mutex, which getters hold just long enough to copy a
 * value out; the host is queried after it is released. Graphics details come from the stored
 * profile alone, with no query of the host. Profile merges both sources into a copy and does not
 * store the filled-in values.
 */
#include "engine/device/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <cstdlib>
#include <optional>

#include "engine/device/Sha256.h"

namespace vg::engine {

namespace {
// An unset optional means the host's answer is used, while a set one is returned as it is, even an
// empty string. In the profile, an empty string or a number of zero or less marks processor,
// memory and model values as unset.
struct Overrides {
  std::mutex mutex;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::optional<DeviceType> deviceType;
  std::optional<std::string> uniqueIdentifier;
  std::optional<std::string> deviceName;
  std::optional<std::string> systemLanguage;
  DeviceProfile profile;
};

// The static is built on first use, which C++ makes thread-safe. The reference comes back
// unlocked, so callers take the mutex before touching the other fields.
Overrides& State() {
  static Overrides s_Overrides;
  return s_Overrides;
}

// A file that cannot be opened gives an empty string, which callers take as the cue to try their
// next source.
std::string FirstLineOf(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string HostName() {
  char name[256] = {};
  // The buffer starts zeroed and its last byte is withheld from gethostname, so the name stays
  // terminated even if it is cut short.
  if (gethostname(name, sizeof(name) - 1) != 0) return "localhost";
  return name;
}

std::string MachineIdentifier() {
  // A salted digest: the same machine id gives a different identifier in other programs.
  std::string source = FirstLineOf("/etc/machine-id");
  if (source.empty()) source = FirstLineOf("/var/lib/dbus/machine-id");
  // With neither id file readable, the identifier depends on the host name and changes when the
  // host is renamed.
  if (source.empty()) source = "host:" + HostName();
  return Sha256Hex("vgclient-device-id:" + source);
}
}  // namespace

RuntimePlatform SystemInfo::Platform() {
  std::lock_guard lock(State().mutex);
  return State().platform;
}

void SystemInfo::SetPlatform(RuntimePlatform platform) {
  std::lock_guard lock(State().mutex);
  State().platform = platform;
}

bool SystemInfo::IsMobilePlatform() {
  const RuntimePlatform platform = Platform();
  return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

DeviceType SystemInfo::GetDeviceType() {
  {
    // The inner block frees the mutex before IsMobilePlatform, which locks it again through
    // Platform; std::mutex is not recursive, so holding it across that call would deadlock.
    std::lock_guard lock(State().mutex);
    if (State().deviceType) return *State().deviceType;
  }
  return IsMobilePlatform() ? DeviceType::Handheld : DeviceType::Desktop;
}

void SystemInfo::SetDeviceType(DeviceType type) {
  std::lock_guard lock(State().mutex);
  State().deviceType = type;
}

std::string SystemInfo::DeviceUniqueIdentifier() {
  {
    std::lock_guard lock(State().mutex);
    if (State().uniqueIdentifier) return *State().uniqueIdentifier;
  }
  // Computed once per process, so the files are read a single time. An override is checked before
  // this and still takes effect when set later.
  static const std::string s_Identifier = MachineIdentifier();
  return s_Identifier;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string identifier) {
  std::lock_guard lock(State().mutex);
  State().uniqueIdentifier = std::move(identifier);
}

std::string SystemInfo::DeviceName() {
  {
    std::lock_guard lock(State().mutex);
    if (State().deviceName) return *State().deviceName;
  }
  return HostName();
}

void SystemInfo::SetDeviceName(std::string name) {
  std::lock_guard lock(State().mutex);
  State().deviceName = std::move(name);
}

std::string SystemInfo::SystemLanguage() {
  {
    std::lock_guard lock(State().mutex);
    if (State().systemLanguage) return *State().systemLanguage;
  }
  // The locale the user chose for messages: "zh_TW.UTF-8" gives "zh_TW".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, and the next one is tried.
    if (value == nullptr || *value == '\0') continue;
    std::string tag(value);
    // Cuts the encoding and modifier: "de_DE@euro" gives "de_DE", and a tag with neither stays
    // whole because substr then runs to the end.
    tag = tag.substr(0, tag.find_first_of(".@"));
    // Tested after the cut, so "C.UTF-8" matches as well. It ends the search: LC_ALL=C gives an
    // empty tag even when LANG names a language.
    if (tag == "C" || tag == "POSIX") return {};
    return tag;
  }
  return {};
}

void SystemInfo::SetSystemLanguage(std::string tag) {
  std::lock_guard lock(State().mutex);
  State().systemLanguage = std::move(tag);
}

std::string SystemInfo::DeviceModel() {
  {
    std::lock_guard lock(State().mutex);
    if (!State().profile.deviceModel.empty()) return State().profile.deviceModel;
  }
  std::string model = FirstLineOf("/sys/devices/virtual/dmi/id/product_name");
  if (!model.empty()) return model;
  utsname info{};
  // The last resort is the hardware architecture, such as "x86_64", not a product name.
  return uname(&info) == 0 ? info.machine : "unknown";
}

std::string SystemInfo::OperatingSystem() {
  utsname info{};
  if (uname(&info) != 0) return "Linux";
  return std::string(info.sysname) + " " + info.release + " " + info.version;
}

std::int64_t SystemInfo::SystemMemorySize() {
  {
    std::lock_guard lock(State().mutex);
    if (State().profile.systemMemorySize > 0) return State().profile.systemMemorySize;
  }
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // The result is in units of 1024 * 1024 bytes: 4194304 pages of 4096 bytes give 16384. The cast
  // comes before the multiplication, so the product is 64-bit even where long is 32 bits wide.
  return static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
}

void SystemInfo::ResetOverrides() {
  // All overrides are cleared under one lock, so no getter sees a half-reset set. The cached
  // machine identifier and CPU name are not affected.
  std::lock_guard lock(State().mutex);
  State().platform = RuntimePlatform::LinuxPlayer;
  State().deviceType.reset();
  State().uniqueIdentifier.reset();
  State().deviceName.reset();
  State().systemLanguage.reset();
  State().profile = DeviceProfile{};
}

namespace {
std::string CpuModelName() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  // Stops at the first "model name" line, as the file repeats it for each logical processor; the
  // line limit bounds the read when there is none.
  for (int i = 0; i < 4096 && std::getline(in, line); ++i) {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    if (line.rfind("model name", 0) != 0) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) break;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    return value;
  }
  return "Unknown";
}
}  // namespace

DeviceProfile SystemInfo::Profile() {
  DeviceProfile profile;
  {
    std::lock_guard lock(State().mutex);
    // Copied under the lock, then filled in without it, because SystemMemorySize and DeviceModel
    // below lock the same mutex.
    profile = State().profile;
  }
  if (profile.processorCount <= 0) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // A failed query returns -1 and becomes 1, so callers that divide by the count or size a
    // thread pool get at least one.
    profile.processorCount = online > 0 ? static_cast<int>(online) : 1;
  }
  if (profile.processorType.empty()) {
    static const std::string s_CpuName = CpuModelName();
    profile.processorType = s_CpuName;
  }
  if (profile.systemMemorySize <= 0) profile.systemMemorySize = SystemMemorySize();
  if (profile.deviceModel.empty()) profile.deviceModel = DeviceModel();
  return profile;
}

void SystemInfo::SetProfile(DeviceProfile profile) {
  std::lock_guard lock(State().mutex);
  State().profile = std::move(profile);
}

// Goes through Profile so that the host's count stands in when the stored profile has none.
int SystemInfo::ProcessorCount() { return Profile().processorCount; }

std::string SystemInfo::GraphicsDeviceName() {
  std::lock_guard lock(State().mutex);
  return State().profile.graphicsDeviceName;
}

std::string SystemInfo::GraphicsDeviceVendor() {
  std::lock_guard lock(State().mutex);
  return State().profile.graphicsDeviceVendor;
}

int SystemInfo::GraphicsMemorySize() {
  std::lock_guard lock(State().mutex);
  return State().profile.graphicsMemorySize;
}

int SystemInfo::GraphicsDeviceID() {
  std::lock_guard lock(State().mutex);
  return State().profile.graphicsDeviceID;
}

int SystemInfo::GraphicsDeviceVendorID() {
  std::lock_guard lock(State().mutex);
  return State().profile.graphicsDeviceVendorID;
}

std::string SystemInfo::GraphicsDeviceVersion() {
  std::lock_guard lock(State().mutex);
  return State().profile.graphicsDeviceVersion;
}

std::string_view GraphicsDeviceTypeName(GraphicsDeviceType type) {
  switch (type) {
    case GraphicsDeviceType::Null: return "Null";
    case GraphicsDeviceType::OpenGLES3: return "OpenGLES3";
    case GraphicsDeviceType::Metal: return "Metal";
    case GraphicsDeviceType::OpenGLCore: return "OpenGLCore";
    case GraphicsDeviceType::Vulkan: return "Vulkan";
  }
  // Reached when the value matches no enumerator above, for example a number cast to the enum.
  return "Null";
}

std::string_view DeviceTypeName(DeviceType type) {
  switch (type) {
    case DeviceType::Unknown: return "Unknown";
    case DeviceType::Handheld: return "Handheld";
    case DeviceType::Console: return "Console";
    case DeviceType::Desktop: return "Desktop";
  }
  return "Unknown";
}

}  // namespace vg::engine
