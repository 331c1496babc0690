/*
 * Checks the text ExceptionMessage gives for a standard exception, a thrown value of another type
 * and a null pointer, with the caller's fallback texts and with the defaults.
 */
#include "engine/base/Failure.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace vg::engine {
namespace {

// Keeps the thrown value's own type, so 42 is held as an int, and the returned pointer keeps it
// alive after the catch block ends.
std::exception_ptr Thrown(auto value) {
  try {
    throw value;
  } catch (...) {
    return std::current_exception();
  }
}

TEST(ExceptionMessageTest, GivesWhatOrTheCallersTextsForNoneAndForOtherThrownValues) {
  struct Case {
    std::exception_ptr error;
    std::string expected;
  };
  const Case cases[] = {
      {Thrown(std::runtime_error("disk full")), "disk full"},
      {Thrown(IoFailure("read failed", 5)), "read failed"},
      {Thrown(42), "not std"},
      {nullptr, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExceptionMessage(c.error, "none", "not std"), c.expected);
  EXPECT_EQ(ExceptionMessage(nullptr), "unknown error");
  EXPECT_EQ(ExceptionMessage(Thrown(1)), "unknown error");
}

}  // namespace
}  // namespace vg::engine
