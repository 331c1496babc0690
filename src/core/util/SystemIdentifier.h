#pragma once
// The device's unique identifier, as the platform reports it.

#include <string>

namespace vg::core {

class SystemIdentifier {
 public:
  static std::string deviceUniqueIdentifier();
};

}  // namespace vg::core
