#pragma once
// The MD5 of a downloaded application package, computed on a TaskPool worker while a routine
// waits for it:
//
//   auto calculator = std::make_shared<VersionPackageHashCalculator>(filePath);   // starts at once
//   co_await calculator;                 // resumes once the hash is known or the read failed
//   const std::string md5 = calculator->Result();   // lower-case hex; rethrows a read failure
//   calculator->Dispose();
//
// The worker touches only the file and the calculator's shared state; everything else, Result
// included, belongs to the main thread.

#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "engine/threading/TaskPool.h"

namespace vg::startup {

class VersionPackageHashCalculator {
 public:
  explicit VersionPackageHashCalculator(std::string filePath);
  ~VersionPackageHashCalculator();
  VersionPackageHashCalculator(const VersionPackageHashCalculator&) = delete;
  VersionPackageHashCalculator& operator=(const VersionPackageHashCalculator&) = delete;

  // The wait goes on while the computation has not completed (a disposed one has).
  bool KeepWaiting() const;
  bool IsDone() const { return !KeepWaiting(); }
  // The hash as 32 lower-case hexadecimal digits. Rethrows the failure of the computation (file
  // missing or unreadable, disposed before the end); throws std::logic_error while it runs.
  std::string Result() const;
  // Cancels a computation still running; the file is left alone.
  void Dispose();

 private:
  struct State {
    mutable std::mutex mutex;
    bool completed = false;  // guarded by mutex
    std::string hash;        // guarded by mutex
    std::exception_ptr failure;  // guarded by mutex
  };

  std::shared_ptr<State> m_State = std::make_shared<State>();
  engine::TaskHandle task;
};

}  // namespace vg::startup
