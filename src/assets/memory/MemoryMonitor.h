#pragma once
// An optional diagnostic component that content places on a scene object (no code creates it).
// Every logInterval seconds of game time it samples the engine's memory counters into one
// comma-separated row held in memory; the rows reach the file when the app pauses, quits or the
// component is destroyed, and during play in bounded batches (every kRowsPerWrite rows, one
// append), so a long run neither touches the file often nor grows its memory. The file's content
// is the same either way. Each run writes a new file in the persistent data folder, named
// "yyyyMMdd_HHmmss_" + fileName by the run's local start time ("yyyyMMdd_HHmmss-2_" + fileName
// and on for further runs started in the same second):
//
//   Timestamp,TotalAllocated,TotalReserved,MonoUsed,MonoHeap,GraphicsDriver
//   2024-05-01 12:00:02,1.50 MB,4.00 MB,812.00 KB,2.00 MB,0 B
//
// When the file cannot be created the component logs one error and stays idle for the run.
// It works beside the memory manager and does not talk to it. Main thread only.

#include <string>

#include "engine/scene/Behaviour.h"

namespace vg::assets {

class MemoryMonitor : public engine::Behaviour {
 public:
  static constexpr const char* kHeader =
      "Timestamp,TotalAllocated,TotalReserved,MonoUsed,MonoHeap,GraphicsDriver";

  // Rows held before they are appended during play (about two minutes at the default interval).
  static constexpr int kRowsPerWrite = 64;

  // Set by content.
  std::string fileName = "memory_log.csv";
  float logInterval = 2.0f;

  // Runs of one second that get a file of their own; later ones log an error and stay idle.
  static constexpr int kMaxRunsPerSecond = 100;

  // The Java runtime's total and free heap as "total,free"; "N/A,N/A" where there is none.
  // This build runs without a Java runtime, so it always gives "N/A,N/A".
  static std::string GetSystemMemoryInfo();

  // Diagnostics and tests.
  const std::string& FilePath() const { return _filePath; }
  const std::string& InitialTime() const { return _initialTime; }
  bool IsLoggingActive() const { return _loggingActive; }
  // Rows sampled and not yet written.
  const std::string& PendingRows() const { return _logBuffer; }

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  void CreateLogFile();
  void AppendSnapshot();
  void WriteLogToFile();

  float _timer = 0.0f;
  std::string _logBuffer;
  int _pendingRows = 0;  // rows in _logBuffer
  std::string _filePath;
  std::string _initialTime;
  bool _loggingActive = true;
};

}  // namespace vg::assets
