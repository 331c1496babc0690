#pragma once
// The client's language codes mapped to the game API's, for the language-specific addresses of
// the login notices.

#include <map>
#include <string>

namespace vg::startup {

struct SimpleLanguageConfig {
  static const std::map<std::string, std::string>& serverLanguages();
};

}  // namespace vg::startup
