#pragma once
// Transfers run on pool workers and end a moment after they were cancelled; a test waits for
// them before its clock and log capture go away, so no worker outlives the test that started it.

#include <chrono>
#include <thread>

#include "startup/download/HttpDownloader.h"
#include "startup/patch/PatchDownloader.h"

namespace vg::test {

inline void WaitForTransfersToEnd() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((startup::PatchDownloader::RunningTransfersTotal() > 0 || startup::HttpDownloader::RunningTransfersTotal() > 0) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace vg::test
