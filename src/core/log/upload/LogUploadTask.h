#pragma once
// One log file on its way to the collection server.

#include <string>

namespace vg::core {

struct LogUploadTask {
  std::string FilePath;     // full path
  std::string FileName;     // file name only
  std::string DeviceId;
  std::string DeviceName;
  std::string Puid;
  std::string UploadUrl;
  std::string FileContent;  // the encoded body; empty until the file has been read
};

}  // namespace vg::core
