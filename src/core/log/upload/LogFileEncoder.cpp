#include "core/log/upload/LogFileEncoder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <typeinfo>

#include "core/log/GLog.h"
#include "core/log/upload/LogUploadEncoding.h"
#include "engine/object/TypeRegistry.h"

namespace vg::core {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

LogFileEncoder::LogFileEncoder(SleepFunction sleep, ReadFunction read)
    : m_Sleep(std::move(sleep)), m_Read(std::move(read)) {
  if (!m_Sleep) {
    m_Sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  }
  if (!m_Read) {
    m_Read = [](const std::string& path) { return engine::FileUtil::ReadWholeFile(path, kMaxFileBytes); };
  }
}

bool LogFileEncoder::IsLocked(const engine::ReadFileResult& result) {
  if (result.status != engine::ReadFileStatus::Error) return false;
  // The POSIX counterparts of a sharing or lock violation.
  switch (result.errorCode) {
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
    case ENOLCK:
      return true;
    default:
      break;
  }
  const std::string message = Lower(result.error);
  return message.find("sharing violation") != std::string::npos ||
         message.find("locked") != std::string::npos ||
         message.find("used by another process") != std::string::npos;
}

std::optional<std::string> LogFileEncoder::ReadAndEncode(const std::string& path) const {
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    try {
      const engine::ReadFileResult read = m_Read(path);
      switch (read.status) {
        case engine::ReadFileStatus::NotFound:
          GLog::Warning("[ReadFile] 文件不存在: " + path);
          return std::nullopt;
        case engine::ReadFileStatus::AccessDenied:
          GLog::Error("[ReadFile] 无访问权限: " + path);
          return std::nullopt;
        case engine::ReadFileStatus::Ok:
          break;
        default:
          if (IsLocked(read)) {
            if (attempt == kAttempts) {
              GLog::Warning("[ReadFile] 文件锁定超过重试次数: " + path);
              return std::nullopt;
            }
            const int delay = attempt * kRetryDelayMs;
            GLog::InfoFormat("[ReadFile] 文件锁定，重试 {0}/{1} ({2}ms): {3}", attempt, kAttempts, delay, path);
            m_Sleep(delay);
            continue;
          }
          throw std::system_error(read.errorCode, std::generic_category(), path);
      }
      if (read.content.empty()) {
        GLog::Warning("[ReadFile] 空文件: " + path);
        return std::nullopt;
      }
      std::string_view text = read.content;
      if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
      if (text.empty()) {
        GLog::Warning("[ReadFile] 空内容: " + path);
        return std::nullopt;
      }
      // The bytes go as they are: text that is not valid UTF-8 still arrives unchanged.
      return LogUploadEncoding::Base64(LogUploadEncoding::Gzip(text));
    } catch (const std::exception& e) {
      GLog::Error("[ReadFile] 文件错误: " + path + " - " + engine::DemangledName(typeid(e)) + ": " + e.what());
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace vg::core
