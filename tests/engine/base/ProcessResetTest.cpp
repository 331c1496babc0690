#include "engine/log/ProcessReset.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vg::test {
namespace {

// The registry is process-wide: these resets stay registered for the rest of the program, so
// they only count and throw while a test asks them to.
int s_First = 0;
int s_Second = 0;
bool s_FirstThrows = false;

void FirstReset() {
  ++s_First;
  if (s_FirstThrows) throw std::runtime_error("broken reset");
}
void SecondReset() { ++s_Second; }
void OtherReset() { s_Second += 100; }

TEST(ProcessResetTest, EveryResetRunsOnceAndAThrowingOneDoesNotStopTheNext) {
  engine::RegisterProcessReset("test.first", &FirstReset);
  engine::RegisterProcessReset("test.second", &SecondReset);
  engine::RegisterProcessReset("test.second", &OtherReset);  // the first registration stays
  s_First = s_Second = 0;
  s_FirstThrows = true;
  engine::ResetProcessState();
  s_FirstThrows = false;
  EXPECT_EQ(s_First, 1);
  EXPECT_EQ(s_Second, 1);
}

}  // namespace
}  // namespace vg::test
