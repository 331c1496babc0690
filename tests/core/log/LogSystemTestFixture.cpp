/*
 * Reads a log file whole and in binary; a failed open throws, which StopAndReadLines answers with
 * no lines.
 */
#include "core/log/LogSystemTestFixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vg::test {

std::string LogSystemTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vg::test
