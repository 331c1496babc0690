#pragma once
// Runs test code the way an ordinary user meets file permissions, whoever runs the tests. A user
// with the capabilities that bypass them (root in CI) would never see "permission denied", and the
// cases that check it would have nothing to check.
//
//   std::string error = test::UnderFilePermissions([&] { result = ReadWholeFile(locked); });
//   ASSERT_EQ(error, "");
//
// `work` runs on a thread of its own. For a user that holds any of those capabilities, the thread
// first drops them (effective and permitted, so nothing can take them back) and marks its
// credentials so that a program it starts gains no capability for being root; the rest of the
// test process keeps its rights. For any other user the thread is a plain thread. The answer is
// empty, or why the capabilities could not be dropped (then `work` did not run).

#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace vg::test {

namespace detail {
inline constexpr int kFileOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

inline std::string DropFileOverrides() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return std::string("capget: ") + std::strerror(errno);
  bool holds = false;
  for (int cap : kFileOverrides) holds = holds || (data[cap / 32].permitted & (1u << (cap % 32))) != 0;
  if (!holds && ::geteuid() != 0) return "";
  // A program started from here gets no capability for running as root.
  if (::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED, 0, 0, 0) != 0) {
    return std::string("securebits: ") + std::strerror(errno);
  }
  for (int cap : kFileOverrides) {
    data[cap / 32].effective &= ~(1u << (cap % 32));
    data[cap / 32].permitted &= ~(1u << (cap % 32));
    data[cap / 32].inheritable &= ~(1u << (cap % 32));
  }
  if (::syscall(SYS_capset, &header, data) != 0) return std::string("capset: ") + std::strerror(errno);
  return "";
}
}  // namespace detail

inline std::string UnderFilePermissions(const std::function<void()>& work) {
  std::string error;
  std::thread thread([&] {
    error = detail::DropFileOverrides();
    if (error.empty()) work();
  });
  thread.join();
  return error;
}

}  // namespace vg::test
