#pragma once
// A closable output file: Close may come from another thread while a write is pending, and a
// pending write either finishes before the close or fails with "Cannot access a closed file.".

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace vg::assets {

class PatchFileStream {
 public:
  // Opens for writing: appending at `position` when positive, created or truncated otherwise.
  PatchFileStream(const std::string& path, std::int64_t position);
  ~PatchFileStream();
  PatchFileStream(const PatchFileStream&) = delete;
  PatchFileStream& operator=(const PatchFileStream&) = delete;

  // Throws IoFailure when the write fails or the stream was closed.
  void Write(const char* data, std::size_t size);
  void Flush();
  // Empties the file and writes from its start again. Throws IoFailure like Write.
  void Truncate();
  void Close();

 private:
  std::mutex m_Mutex;
  int m_Fd = -1;  // guarded by m_Mutex
};

}  // namespace vg::assets
