/*
 * Runs the verification of a downloaded temp file against one five-byte file and one absent file,
 * and checks which result each mix of expected hash and size gives. Each case builds a fresh
 * operation, starts it and updates it once per frame until it is done, then reads the result and
 * either the status or the error text.
 */
#include "assets/patch/DM5VerifyTempFileOperation.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"
#include "support/WebRequestTestUtil.h"

namespace vg::assets {
namespace {

class DM5VerifyTempFileOperationTest : public test::EngineTest {};

TEST_F(DM5VerifyTempFileOperationTest, ResultsByFileState) {
  data.Write("file.zip", "hello");
  const std::string md5OfHello = "5d41402abc4b2a76b9719d911017c592";
  const struct {
    const char* path;
    std::string code;
    // Compared with the 5 bytes on disk: an expected 4 gives FileOverflow and 6 gives
    // FileNotComplete, although the hash fits the content both times.
    std::int64_t size;
    EVerifyResult expected;
  } cases[] = {
      {"file.zip", md5OfHello, 5, EVerifyResult::Succeed},
      {"file.zip", std::string(32, 'f'), 5, EVerifyResult::FileCrcError},
      {"file.zip", md5OfHello, 4, EVerifyResult::FileOverflow},
      {"file.zip", md5OfHello, 6, EVerifyResult::FileNotComplete},
      {"missing.zip", md5OfHello, 5, EVerifyResult::DataFileNotExisted},
  };
  for (const auto& c : cases) {
    DM5VerifyTempFileOperation operation({data.Join(c.path), c.code, c.size});
    operation.Start();
    ASSERT_TRUE(test::RunFramesUntil(clock, [&] {
      operation.Update();
      return operation.IsDone();
    })) << c.path;
    EXPECT_EQ(operation.VerifyResult(), c.expected) << VerifyResultName(c.expected);
    if (c.expected == EVerifyResult::Succeed) {
      EXPECT_EQ(operation.status(), EOperationStatus::Succeed);
    } else {
      EXPECT_EQ(operation.error(), "Failed to verify file : " + data.Join(c.path) +
                                       " ! ErrorCode : " + VerifyResultName(c.expected));
    }
  }
}

}  // namespace
}  // namespace vg::assets
