#include "core/util/SerializeUtility.h"

#include "engine/storage/FileUtil.h"

#include <fstream>
#include <vector>
#include <string>
#include <system_error>

namespace vg::core::serialize_detail {
namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'G', 'O', 'B'};
constexpr std::uint8_t kVersion = 1;

}  // namespace

void WriteHeader(BinaryArchive& archive, std::string_view typeName, bool present) {
  std::uint8_t magic[4] = {kMagic[0], kMagic[1], kMagic[2], kMagic[3]};
  archive.Bytes(magic, sizeof magic);
  std::uint8_t version = kVersion;
  archive.Value(version);
  std::string name(typeName);
  archive.Value(name);
  archive.Value(present);
}

bool ReadHeader(BinaryArchive& archive, std::string_view expectedTypeName) {
  std::uint8_t magic[4] = {};
  archive.Bytes(magic, sizeof magic);
  if (std::memcmp(magic, kMagic, sizeof magic) != 0) {
    throw SerializeError("not an object file (bad magic)");
  }
  std::uint8_t version = 0;
  archive.Value(version);
  if (version != kVersion) {
    throw SerializeError("object file format version " + std::to_string(version) +
                         " is not supported");
  }
  std::string name;
  archive.Value(name);
  if (name != expectedTypeName) {
    throw SerializeError("object file holds a '" + name + "', not a '" +
                         std::string(expectedTypeName) + "'");
  }
  bool present = false;
  archive.Value(present);
  return present;
}

void CheckFullyRead(const BinaryArchive& archive) {
  if (archive.Remaining() != 0) {
    throw SerializeError("corrupt object file: " + std::to_string(archive.Remaining()) +
                         " bytes after the object");
  }
}

// Written beside the target and swapped in, so a failed write never leaves a half file.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw SerializeError("cannot create '" + temp.string() + "'");
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      throw SerializeError("cannot write '" + temp.string() + "'");
    }
  }
  std::error_code error;
  std::filesystem::rename(temp, path, error);
  if (error) {
    std::filesystem::remove(temp, error);
    throw SerializeError("cannot replace '" + path.string() + "'");
  }
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(path.string(), kMaxObjectFileBytes);
  switch (read.status) {
    case engine::ReadFileStatus::Ok:
      return std::vector<std::uint8_t>(read.content.begin(), read.content.end());
    case engine::ReadFileStatus::NotFound:
    case engine::ReadFileStatus::AccessDenied:
    case engine::ReadFileStatus::NotAFile:
      throw SerializeError("cannot open '" + path.string() + "': " + read.error);
    case engine::ReadFileStatus::TooLarge:
      throw SerializeError("'" + path.string() + "' is larger than " + std::to_string(kMaxObjectFileBytes) +
                           " bytes");
    case engine::ReadFileStatus::Error:
      break;
  }
  throw SerializeError("cannot read '" + path.string() + "': " + read.error);
}

}  // namespace vg::core::serialize_detail
