#pragma once
// The byte stream the frame reader and the send loop work on: a connected socket, or memory in
// tests and the fuzz target.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vg::net {

class NetworkStream {
 public:
  virtual ~NetworkStream() = default;
  // Up to `size` bytes: the count read, 0 when the peer has closed the stream, -1 on an
  // input/output error (with `error` set when given).
  virtual int Read(std::uint8_t* buffer, int size, std::string* error = nullptr) = 0;
  // Writes everything or fails (false, with `error` set when given).
  virtual bool Write(const std::uint8_t* data, std::size_t size, std::string* error = nullptr) = 0;
};

class NetworkStreamExtensions {
 public:
  // The bytes one read delivered; 0 when the stream ended or the read failed.
  static int ReadSafely(NetworkStream& stream, std::uint8_t* buffer, int offset, int size);
  // Repeats reads until `amount` bytes have arrived; false when a read delivers nothing.
  static bool ReadExactly(NetworkStream& stream, std::uint8_t* buffer, int amount);
};

}  // namespace vg::net
