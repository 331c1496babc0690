#pragma once
// Settings of the TCP client, read when a connection attempt starts.

#include <cstdint>

#include "net/frame/FrameFormat.h"

namespace vg::net {

class Common {
 public:
  explicit Common(int maxMessageSize) : MaxMessageSize(maxMessageSize) {}

  // Disables send coalescing on the socket.
  bool NoDelay = true;
  // Size of every pooled buffer and of the receive loop's buffer.
  int MaxMessageSize;
  // Milliseconds; 0 means none.
  int SendTimeout = 5000;
  int ReceiveTimeout = 0;
  // A received frame whose body (or stated raw body) is longer than this ends the connection.
  std::int32_t MaxBodyLength = kDefaultMaxBodyLength;
};

}  // namespace vg::net
