/*
 * Unpacks an archive into a folder through ZipExtractor and packs a folder into an archive
 * directly with libzip. Both directions turn failures into a ZipError: a handler passes the
 * exception in flight to RaiseLogged, which logs it and throws again under a fixed message with
 * the original as cause. When packing, libzip and file system errors are first sorted into
 * permission, IO or compression failures by their codes. Cancellation exists for extraction only
 * and keeps its own type.
 */
#include "assets/patch/ZipUtility.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "assets/patch/ZipArchiveReader.h"
#include "assets/patch/ZipErrors.h"
#include "engine/log/Logger.h"

namespace vg::assets {

namespace fs = std::filesystem;

namespace {

// Finds a cause only when the exception was thrown with a nested one, as std::throw_with_nested
// does; otherwise the result is empty. `cause` must not be null, since rethrowing a null pointer
// is undefined.
std::string InnerMessageOf(const std::exception_ptr& cause) {
  try {
    std::rethrow_exception(cause);
  } catch (const std::nested_exception& nested) {
    if (nested.nested_ptr()) return engine::DescribeException(nested.nested_ptr());
  } catch (...) {
  }
  return {};
}

// Logs the failure with its cause and raises it under the operation's fixed message.
[[noreturn]] void RaiseLogged(const std::string& message, const std::exception_ptr& cause) {
  engine::Debug::LogError("HandleException message: " + message + ", exception: " +
                          engine::DescribeException(cause) + ", inner: " + InnerMessageOf(cause));
  throw ZipError(message, cause);
}

bool IsAccessDenied(int errorCode) { return errorCode == EACCES || errorCode == EPERM; }

// Must run while the archive is still open, because the error belongs to it. The system code is
// kept only when it is an errno; a zlib detail code becomes 0, so IsAccessDenied cannot mistake it
// for EPERM or EACCES.
ZipWriteError WriteErrorOf(zip_t* archive, const std::string& what) {
  zip_error_t* error = zip_get_error(archive);
  return ZipWriteError(what + ": " + zip_error_strerror(error), zip_error_code_zip(error),
                       zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0);
}

[[noreturn]] void ThrowWriteError(zip_t* archive, const std::string& what) {
  throw WriteErrorOf(archive, what);
}

// Codes outside this list, ZIP_ER_MEMORY for example, end up under the general compression
// message.
bool IsIoCode(int libzipCode) {
  switch (libzipCode) {
    case ZIP_ER_OPEN: case ZIP_ER_READ: case ZIP_ER_WRITE: case ZIP_ER_SEEK: case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME: case ZIP_ER_TMPOPEN: case ZIP_ER_REMOVE: case ZIP_ER_TELL:
      return true;
    default:
      return false;
  }
}

void AddFolderEntries(zip_t* archive, const fs::path& source, int compressionLevel) {
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(source)) {
    // For source "/a/src", the item "/a/src/x/y.txt" is stored as "x/y.txt".
    const std::string name = item.path().lexically_relative(source).generic_string();
    // Tested before the type checks below, which follow links and would take a link to a folder
    // for a folder.
    if (item.is_symlink()) continue;  // links are never stored; extraction refuses them anyway
    if (item.is_directory()) {
      if (zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8) < 0) ThrowWriteError(archive, "zip_dir_add " + name);
      continue;
    }
    if (!item.is_regular_file()) continue;
    // Only registers the file: libzip reads its contents in zip_close, so a file that becomes
    // unreadable or disappears by then fails there.
    zip_source_t* data = zip_source_file(archive, item.path().c_str(), 0, -1);
    if (data == nullptr) ThrowWriteError(archive, "zip_source_file " + name);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // The archive takes ownership of the source only when the add succeeds; after a failure it
    // still has to be freed here.
    if (index < 0) {
      zip_source_free(data);
      ThrowWriteError(archive, "zip_file_add " + name);
    }
    const auto written = std::chrono::file_clock::to_sys(item.last_write_time());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(written.time_since_epoch()).count();
    // Level 0 or below stores, and levels above 9 are capped, so 12 deflates at 9.
    const bool stored = compressionLevel <= 0;
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 stored ? 0 : static_cast<zip_uint32_t>(std::min(compressionLevel, 9))) != 0 ||
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), static_cast<time_t>(seconds), 0) != 0) {
      ThrowWriteError(archive, "zip entry " + name);
    }
  }
}

}  // namespace

void ZipUtility::ExtractZip(const std::string& zipFilePath, const std::string& targetDirectory,
                            const std::string& password, bool overwrite) {
  ExtractZip(zipFilePath, targetDirectory, password, overwrite, engine::CancellationToken());
}

void ZipUtility::ExtractZip(const std::string& zipFilePath, const std::string& targetDirectory,
                            const std::string& password, bool overwrite,
                            const engine::CancellationToken& cancellationToken,
                            const ZipExtractLimits& limits) {
  try {
    std::error_code ignored;
    // An error while checking also counts as missing. Thrown inside the try, so the caller sees it
    // as the cause of a ZipError, unlike the missing folder in CreateZip.
    if (!fs::is_regular_file(zipFilePath, ignored)) {
      throw FileNotFoundError("ZIP文件不存在: " + zipFilePath);
    }
    ZipExtractor extractor(ZipArchiveReader::OpenFile(zipFilePath, password), targetDirectory,
                           overwrite, limits);
    extractor.Run(cancellationToken);
  } catch (const OperationCanceledError&) {
    // This handler has to come before the catch-all, which would wrap a cancellation as a failed
    // extraction.
    throw;
  } catch (...) {
    RaiseLogged("解压失败", std::current_exception());
  }
}

void ZipUtility::CreateZip(const std::string& sourceFolderPath, const std::string& zipFilePath,
                           int compressionLevel) {
  std::error_code ignored;
  if (!fs::is_directory(sourceFolderPath, ignored)) {
    // Outside the try below, so it reaches the caller as it is, neither logged nor wrapped.
    throw FileNotFoundError("源目录不存在: " + sourceFolderPath);
  }
  try {
    int code = 0;
    zip_t* archive = zip_open(zipFilePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      ZipWriteError failure("zip_open " + zipFilePath + ": " + zip_error_strerror(&error), code,
                            zip_error_system_type(&error) == ZIP_ET_SYS ? errno : 0);
      zip_error_fini(&error);
      throw failure;
    }
    try {
      AddFolderEntries(archive, sourceFolderPath, compressionLevel);
    } catch (...) {
      // Drops the pending changes without writing them and frees the archive.
      zip_discard(archive);
      throw;
    }
    if (zip_close(archive) != 0) {
      // A failed zip_close leaves the archive open, so the error is copied out first and the
      // discard then frees it.
      ZipWriteError failure = WriteErrorOf(archive, "zip_close " + zipFilePath);
      zip_discard(archive);
      throw failure;
    }
  } catch (const ZipWriteError& error) {
    // Permission is checked first: ZIP_ER_OPEN with EACCES is also an IO code, but is reported as
    // a permission error. RaiseLogged never returns, so one message is raised per failure.
    if (IsAccessDenied(error.systemCode)) RaiseLogged("权限错误", std::current_exception());
    if (IsIoCode(error.libzipCode)) RaiseLogged("IO错误", std::current_exception());
    RaiseLogged("压缩错误", std::current_exception());
  } catch (const fs::filesystem_error& error) {
    if (IsAccessDenied(error.code().value())) RaiseLogged("权限错误", std::current_exception());
    RaiseLogged("IO错误", std::current_exception());
  }
}

}  // namespace vg::assets
