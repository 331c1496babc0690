#pragma once
// The answers a resumed download can meet, shared by the tests of the downloaders: a partial file
// already holds the first bytes (or bytes that are not the file's), and the server continues it,
// sends the whole body, or sends a part that starts elsewhere.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/LoopbackHttpServer.h"

namespace vg::test {

struct ResumeAnswerCase {
  const char* name;
  bool partIsThePrefix;  // else the partial file holds bytes that are not the file's
  ServeOptions options;
  std::size_t requests;  // a refused answer costs one more request, which asks from the start
};

inline std::vector<ResumeAnswerCase> ResumeAnswerCases() {
  ServeOptions whole;
  whole.honourRange = false;
  ServeOptions misplaced;
  misplaced.misplaceRangeBy = 500;
  return {
      {"a 206 continuing the file", true, {}, 1},
      {"a whole body for a ranged request", false, whole, 1},
      {"a 206 starting elsewhere: refused, the retry asks from the start", false, misplaced, 2},
  };
}

// Checks the requests of one case (those after the first `seen`) and returns how many there are.
inline std::size_t ExpectResumeRequests(const LoopbackHttpServer& http, std::size_t seen, const ResumeAnswerCase& c,
                                        std::int64_t resumeAt) {
  const auto requests = http.Requests();
  EXPECT_EQ(requests.size() - seen, c.requests) << c.name;
  if (requests.size() > seen) EXPECT_EQ(requests[seen].Header("Range"), "bytes=" + std::to_string(resumeAt) + "-") << c.name;
  if (c.requests > 1 && requests.size() > seen + 1) EXPECT_FALSE(requests[seen + 1].HasHeader("Range")) << c.name;
  return requests.size();
}

}  // namespace vg::test
