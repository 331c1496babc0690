#pragma once
// What a latency ranking reports to: the ranked results and whether the ranking has finished.
// Implementers store both as plain values.

#include <vector>

#include "net/ping/PingResult.h"

namespace vg::net {

class IPingServer {
 public:
  virtual ~IPingServer() = default;
  virtual const std::vector<PingResult>& Results() const = 0;
  virtual void SetResults(std::vector<PingResult> results) = 0;
  virtual bool IsDone() const = 0;
  virtual void SetIsDone(bool done) = 0;
};

}  // namespace vg::net
