/*
 * Reads memory figures from the process, the C allocator and an installed script-heap provider,
 * addressed by name or by enum value. A name becomes an enum value through TryFind, and Read
 * dispatches that value to the matching reader. Overrides, availability flags and start failures
 * live in an extension of the current runtime, while the script-heap provider is shared by the
 * whole process. Availability is only reported here: Read doesn't check it, so callers such as
 * ProfilerRecorder do.
 */
#include "engine/memory/MemoryCounters.h"

#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "engine/loop/Runtime.h"

namespace vg::engine {
namespace {

// Indexed by the MemoryCounter value, so the order must match the enum; the settings arrays take
// their size from it too.
constexpr std::array<const char*, 6> kNames = {
    MemoryCounters::kSystemUsedMemory, MemoryCounters::kTotalUsedMemory,
    MemoryCounters::kTotalReservedMemory, MemoryCounters::kGcUsedMemory,
    MemoryCounters::kGcReservedMemory, MemoryCounters::kGfxUsedMemory};

// The test and tool settings of one runtime.
class MemoryCounterSettings final : public RuntimeExtension {
 public:
  // Value-initialised flags would be false, so they are filled here to make every counter start
  // available.
  explicit MemoryCounterSettings(Runtime&) { available.fill(true); }
  std::function<std::int64_t()> systemUsedSource;
  std::array<bool, kNames.size()> available{};
  std::array<std::string, kNames.size()> startFailure;
};

// For readers: null when there is no runtime or no settings in it, which callers treat as the
// defaults.
MemoryCounterSettings* FindSettings() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->FindExtension<MemoryCounterSettings>() : nullptr;
}

// For writers: null only without a current runtime, in which case the setters do nothing.
MemoryCounterSettings* GetSettings() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? &runtime->Extension<MemoryCounterSettings>() : nullptr;
}

// Held in a function-local static, so it is constructed at first use and outlives any single
// runtime.
std::function<MemoryCounters::ScriptHeap()>& ScriptHeapProvider() {
  static std::function<MemoryCounters::ScriptHeap()> provider;
  return provider;
}

// A negative value converts to a huge unsigned one, so callers need only the upper-bound check
// against kNames.size().
std::size_t IndexOf(MemoryCounter counter) { return static_cast<std::size_t>(counter); }

// Fields of /proc/self/statm in bytes: 0 size, 1 resident, 5 data (data + stack); 0 on failure.
std::int64_t ReadStatmBytes(int field) {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0;
  long long pages[7] = {};
  int fields = std::fscanf(file, "%lld %lld %lld %lld %lld %lld %lld", &pages[0], &pages[1],
                           &pages[2], &pages[3], &pages[4], &pages[5], &pages[6]);
  std::fclose(file);
  // fscanf returns how many numbers it converted, or a negative value at end of file. Field 5
  // therefore needs at least six conversions, and a short or failed read gives 0.
  if (fields <= field || pages[field] < 0) return 0;
  long pageSize = ::sysconf(_SC_PAGESIZE);
  // The file counts pages: 2500 resident pages of 4096 bytes give 10,240,000 bytes.
  return pages[field] * static_cast<std::int64_t>(pageSize > 0 ? pageSize : 4096);
}

std::int64_t ReadResidentBytes() { return ReadStatmBytes(1); }

MemoryCounters::ScriptHeap ReadScriptHeap() {
  const auto& provider = ScriptHeapProvider();
  // Calling an empty std::function would throw, so a missing provider yields a zeroed ScriptHeap.
  if (!provider) return {};
  return provider();
}

}  // namespace

bool MemoryCounters::TryFind(std::string_view name, MemoryCounter& counter) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // On a miss the caller's counter is left untouched.
    if (name == kNames[i]) {
      counter = static_cast<MemoryCounter>(i);
      return true;
    }
  }
  return false;
}

const char* MemoryCounters::NameOf(MemoryCounter counter) {
  std::size_t index = IndexOf(counter);
  return index < kNames.size() ? kNames[index] : "";
}

std::int64_t MemoryCounters::Read(MemoryCounter counter) {
  switch (counter) {
    case MemoryCounter::SystemUsedMemory: return SystemUsedMemory();
    case MemoryCounter::TotalUsedMemory: return TotalAllocatedMemory();
    case MemoryCounter::TotalReservedMemory: return TotalReservedMemory();
    case MemoryCounter::GcUsedMemory: return ScriptHeapUsedSize();
    case MemoryCounter::GcReservedMemory: return ScriptHeapSize();
    case MemoryCounter::GfxUsedMemory: return GraphicsDriverMemory();
  }
  // Reached only by a value cast from outside the enum; having no default label lets compilers
  // warn about an unhandled enumerator.
  return 0;
}

std::int64_t MemoryCounters::SystemUsedMemory() {
  if (MemoryCounterSettings* settings = FindSettings(); settings && settings->systemUsedSource) {
    return settings->systemUsedSource();
  }
  return ReadResidentBytes();
}

// The C allocator's own figures; an allocator that reports none (the sanitizers replace
// malloc) falls back to the process's resident size and its data segment.
std::int64_t MemoryCounters::TotalAllocatedMemory() {
  struct mallinfo2 info = ::mallinfo2();
  // Blocks obtained by mmap are not part of uordblks, so hblkhd is added to include large
  // allocations.
  auto bytes = static_cast<std::int64_t>(info.uordblks + info.hblkhd);
  return bytes > 0 ? bytes : ReadResidentBytes();
}

std::int64_t MemoryCounters::TotalReservedMemory() {
  struct mallinfo2 info = ::mallinfo2();
  // arena covers used and free heap space alike, which makes this the held amount rather than the
  // handed-out one.
  auto bytes = static_cast<std::int64_t>(info.arena + info.hblkhd);
  return bytes > 0 ? bytes : ReadStatmBytes(5);
}

std::int64_t MemoryCounters::ScriptHeapUsedSize() { return ReadScriptHeap().usedBytes; }

std::int64_t MemoryCounters::ScriptHeapSize() { return ReadScriptHeap().heapBytes; }

void MemoryCounters::SetScriptHeapProvider(std::function<ScriptHeap()> provider) {
  ScriptHeapProvider() = std::move(provider);
}

void MemoryCounters::SetSystemUsedMemorySource(std::function<std::int64_t()> source) {
  if (MemoryCounterSettings* settings = GetSettings()) settings->systemUsedSource = std::move(source);
}

void MemoryCounters::SetCounterAvailable(MemoryCounter counter, bool available) {
  MemoryCounterSettings* settings = GetSettings();
  if (settings && IndexOf(counter) < kNames.size()) settings->available[IndexOf(counter)] = available;
}

bool MemoryCounters::IsCounterAvailable(MemoryCounter counter) {
  if (IndexOf(counter) >= kNames.size()) return false;
  MemoryCounterSettings* settings = FindSettings();
  // No settings means nobody has disabled anything, so the counter counts as available.
  return settings == nullptr || settings->available[IndexOf(counter)];
}

void MemoryCounters::SetRecorderStartFailure(MemoryCounter counter, std::string message) {
  MemoryCounterSettings* settings = GetSettings();
  if (settings && IndexOf(counter) < kNames.size()) {
    settings->startFailure[IndexOf(counter)] = std::move(message);
  }
}

std::string MemoryCounters::RecorderStartFailure(MemoryCounter counter) {
  MemoryCounterSettings* settings = FindSettings();
  if (settings == nullptr || IndexOf(counter) >= kNames.size()) return {};
  return settings->startFailure[IndexOf(counter)];
}

}  // namespace vg::engine
