#pragma once
// Quality settings of the current runtime that bound how much of a frame asset loading takes.
// Data only: the headless loader keeps the values for whoever reads them and spends no frame
// time on uploads. Each runtime starts with the defaults.

namespace vg::engine {

class QualitySettings {
 public:
  static constexpr int kDefaultAsyncUploadTimeSlice = 2;

  // Milliseconds per frame given to asynchronous texture and mesh uploads (1..33).
  static int asyncUploadTimeSlice();
  // Values outside 1..33 are clamped.
  static void SetAsyncUploadTimeSlice(int milliseconds);
};

}  // namespace vg::engine
