#pragma once
// Errors of the bundle container and its streams. Argument errors use std::invalid_argument and
// std::out_of_range. No message ever carries key bytes or key text.

#include <stdexcept>

namespace vg::assets {

// The bytes are not a container (bad magic, short file).
class InvalidDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A container version or a stream operation this reader does not offer.
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A decryption-service operation that exists only to fill the interface.
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Opening, reading or seeking a stream failed.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Key text that is not Base64.
class KeyFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vg::assets
