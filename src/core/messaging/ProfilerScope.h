#pragma once
// A marker around a named block of work. It records nothing beyond being open; the name is not
// kept.
//
//   { ProfilerScope scope("LoadScene"); ... }   // Dispose() runs at the end of the block

#include <string_view>

namespace vg::core {

class ProfilerScope {
 public:
  explicit ProfilerScope(std::string_view name) : isValid(true) {}
  ~ProfilerScope() { Dispose(); }
  ProfilerScope(const ProfilerScope&) = delete;
  ProfilerScope& operator=(const ProfilerScope&) = delete;

  void Dispose() {
    if (isValid) isValid = false;
  }

  bool isValid = false;
};

}  // namespace vg::core
