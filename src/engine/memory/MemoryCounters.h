#pragma once
// The engine's memory counters, read when asked:
//   "System Used Memory"     the resident size of the whole process (/proc/self/statm)
//   "Total Used Memory"      bytes the C allocator has handed out (mallinfo2; the resident size
//                            when the allocator reports nothing, as under the sanitizers)
//   "Total Reserved Memory"  bytes the C allocator holds from the system (mallinfo2; else the
//                            data segment from /proc/self/statm)
//   "GC Used Memory", "GC Reserved Memory"
//                            the script heap, from the provider the scripting library installs
//                            (0 without one)
//   "Gfx Used Memory"        graphics-driver memory; the headless engine has none (0)
// Counters are read through a ProfilerRecorder (see ProfilerRecorder.h) or directly below.
//
// Tests drive the used-memory reading through SetSystemUsedMemorySource and can make a counter
// unavailable (its recorders report invalid) or make starting a recorder throw. These settings
// belong to the current runtime, so each test starts with the real sources.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vg::engine {

enum class MemoryCounter : int {
  SystemUsedMemory = 0,
  TotalUsedMemory = 1,
  TotalReservedMemory = 2,
  GcUsedMemory = 3,
  GcReservedMemory = 4,
  GfxUsedMemory = 5,
};

class MemoryCounters {
 public:
  static constexpr const char* kSystemUsedMemory = "System Used Memory";
  static constexpr const char* kTotalUsedMemory = "Total Used Memory";
  static constexpr const char* kTotalReservedMemory = "Total Reserved Memory";
  static constexpr const char* kGcUsedMemory = "GC Used Memory";
  static constexpr const char* kGcReservedMemory = "GC Reserved Memory";
  static constexpr const char* kGfxUsedMemory = "Gfx Used Memory";

  // The counter of a name; false for an unknown name.
  static bool TryFind(std::string_view name, MemoryCounter& counter);
  static const char* NameOf(MemoryCounter counter);

  // Current readings in bytes; 0 where the platform gives nothing.
  static std::int64_t Read(MemoryCounter counter);
  static std::int64_t SystemUsedMemory();
  static std::int64_t TotalAllocatedMemory();
  static std::int64_t TotalReservedMemory();
  static std::int64_t ScriptHeapUsedSize();
  static std::int64_t ScriptHeapSize();
  static std::int64_t GraphicsDriverMemory() { return 0; }

  // The script heap's used and total bytes. The scripting library installs it (process-wide);
  // an empty function removes it.
  struct ScriptHeap {
    std::int64_t usedBytes = 0;
    std::int64_t heapBytes = 0;
  };
  static void SetScriptHeapProvider(std::function<ScriptHeap()> provider);

  // ---- Knobs of the current runtime (tests, tools) ----
  // Replaces the "System Used Memory" reading; an empty function restores /proc/self/statm.
  static void SetSystemUsedMemorySource(std::function<std::int64_t()> source);
  // An unavailable counter makes its recorders invalid (readings 0), started or not.
  static void SetCounterAvailable(MemoryCounter counter, bool available);
  static bool IsCounterAvailable(MemoryCounter counter);
  // While set, starting a recorder of the counter throws std::runtime_error with this message.
  static void SetRecorderStartFailure(MemoryCounter counter, std::string message);
  // The message set above ("" when starting works).
  static std::string RecorderStartFailure(MemoryCounter counter);
};

}  // namespace vg::engine
