#pragma once
// Errors raised by the zip operations. A cancellation is its own type so callers can tell it
// from a failure; a failure carries the cause that made it.

#include <exception>
#include <stdexcept>
#include <string>

namespace vg::assets {

// Raised when a cancellation token stopped the work; never wrapped in a ZipError.
class OperationCanceledError : public std::runtime_error {
 public:
  OperationCanceledError() : std::runtime_error("The operation was canceled.") {}
};

// A failure of a zip operation: a fixed message ("解压失败", ...) and the cause as inner error.
class ZipError : public std::runtime_error {
 public:
  ZipError(const std::string& message, std::exception_ptr inner)
      : std::runtime_error(message), m_Inner(std::move(inner)) {}

  const std::exception_ptr& inner() const { return m_Inner; }
  // The inner error's message; empty when there is none.
  std::string innerMessage() const {
    if (!m_Inner) return {};
    try {
      std::rethrow_exception(m_Inner);
    } catch (const std::exception& error) {
      return error.what();
    } catch (...) {
      return "unknown exception";
    }
  }

 private:
  std::exception_ptr m_Inner;
};

// The archive cannot be read or one of its entries is refused.
class ZipFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file the operation needs is missing.
class FileNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writing an archive failed inside the zip library; `libzipCode` is its ZIP_ER_* code.
class ZipWriteError : public std::runtime_error {
 public:
  ZipWriteError(const std::string& message, int libzipCode, int systemCode)
      : std::runtime_error(message), libzipCode(libzipCode), systemCode(systemCode) {}
  int libzipCode;
  int systemCode;  // errno behind it, 0 when none
};

}  // namespace vg::assets
