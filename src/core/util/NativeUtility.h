#pragma once
// Reads files through the app's Android activity (files packed inside the app are not on the
// file system there).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/android/JavaBridge.h"

namespace vg::core {

class NativeUtility {
 public:
  static constexpr const char* kBriselPlayerClassName = platform::JavaBridge::kPlayerClassName;
  static constexpr const char* kBriselPlayerActivityName = platform::JavaBridge::kCurrentActivityField;
  static constexpr const char* kLoadAllBytesFuncName = "loadAsset";

  // What the activity's "loadAsset" returns for `path`; empty (with an error logged) when the
  // call fails, as it always does on a build without a Java VM.
  static std::vector<std::uint8_t> LoadAllBytes(const std::string& path);
};

}  // namespace vg::core
