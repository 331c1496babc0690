/*
 * Builds exact-length reads on NetworkStream::Read by folding errors and end of stream into one
 * zero result, which ends the loop.
 */
#include "net/tcp/NetworkStream.h"

namespace vg::net {

int NetworkStreamExtensions::ReadSafely(NetworkStream& stream, std::uint8_t* buffer, int offset,
                                        int size) {
  const int read = stream.Read(buffer + offset, size);
  return read < 0 ? 0 : read;
}

bool NetworkStreamExtensions::ReadExactly(NetworkStream& stream, std::uint8_t* buffer, int amount) {
  int received = 0;
  // Zero or negative amounts succeed without touching the stream.
  while (received < amount) {
    const int read = ReadSafely(stream, buffer, received, amount - received);
    if (read == 0) return false;
    received += read;
  }
  return true;
}

}  // namespace vg::net
