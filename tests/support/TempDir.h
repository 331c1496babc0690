#pragma once

#include <string>

namespace vg::test {

// A fresh folder under the system's temp folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_Path; }
  std::string Join(const std::string& relative) const { return m_Path + "/" + relative; }
  // Writes a file below the folder, creating the folders on the way.
  void Write(const std::string& relative, const std::string& content) const;
  std::string Read(const std::string& relative) const;

 private:
  std::string m_Path;
};

}  // namespace vg::test
