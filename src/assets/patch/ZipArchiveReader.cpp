/*
 * Wraps a read-only libzip archive in a move-only owner and turns library failures into
 * exceptions. An archive is opened from a file or from memory, entries are looked up by index, and
 * their contents are streamed in chunks to a callback. Closing uses zip_discard, as there are no
 * changes to write back.
 */
#include "assets/patch/ZipArchiveReader.h"

#include <zip.h>

#include <sys/stat.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "assets/patch/ZipErrors.h"

namespace vg::assets {

namespace {

// The text is copied before zip_error_fini, which may free the string the library returned. The
// error is finished afterwards, so call this once per error.
std::string ErrorText(zip_error_t& error) {
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

std::string ErrorCodeText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  return ErrorText(error);
}

}  // namespace

ZipArchiveReader ZipArchiveReader::OpenFile(const std::string& path, const std::string& password) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (archive == nullptr) {
    throw ZipFormatError("Cannot open zip archive " + path + ": " + ErrorCodeText(code));
  }
  // The reader takes ownership before the password is set, so the throw below still closes the
  // archive.
  ZipArchiveReader reader(archive);
  if (!password.empty() && zip_set_default_password(archive, password.c_str()) != 0) {
    throw ZipFormatError("Cannot set the zip password: " + std::string(zip_strerror(archive)));
  }
  return reader;
}

// The archive reads from the caller's bytes without copying them, so they must stay valid and
// unchanged as long as the reader lives.
ZipArchiveReader ZipArchiveReader::OpenMemory(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which stays the caller's.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) throw ZipFormatError("Cannot read zip archive: " + ErrorText(error));
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    // A successful open hands the source to the archive; after a failed one it is still ours to
    // free.
    zip_source_free(source);
    throw ZipFormatError("Cannot open zip archive: " + ErrorText(error));
  }
  zip_error_fini(&error);
  return ZipArchiveReader(archive);
}

ZipArchiveReader::~ZipArchiveReader() {
  if (m_Archive != nullptr) zip_discard(m_Archive);
}

// The moved-from reader is left with null, so only one destructor discards the archive.
ZipArchiveReader::ZipArchiveReader(ZipArchiveReader&& other) noexcept
    : m_Archive(std::exchange(other.m_Archive, nullptr)) {}

ZipArchiveReader& ZipArchiveReader::operator=(ZipArchiveReader&& other) noexcept {
  if (this != &other) {
    if (m_Archive != nullptr) zip_discard(m_Archive);
    m_Archive = std::exchange(other.m_Archive, nullptr);
  }
  return *this;
}

std::uint64_t ZipArchiveReader::EntryCount() const {
  const zip_int64_t count = zip_get_num_entries(m_Archive, 0);
  // libzip gives -1 for a null archive, as after a move; that becomes 0 instead of a huge unsigned
  // count.
  return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

ZipEntryInfo ZipArchiveReader::Entry(std::uint64_t index) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(m_Archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
    throw ZipFormatError("Cannot read zip entry " + std::to_string(index) + ": " +
                         zip_strerror(m_Archive));
  }
  ZipEntryInfo info;
  info.name = stat.name;
  // Zip has no separate directory flag here: the trailing separator decides, and a backslash
  // counts as well as a slash.
  info.isDirectory = !info.name.empty() && (info.name.back() == '/' || info.name.back() == '\\');
  // A size the archive does not state is reported as 0, so 0 does not prove that an entry is
  // empty.
  info.size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(m_Archive, index, 0, &system, &attributes) == 0 &&
      system == ZIP_OPSYS_UNIX) {
    // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 shifts to 0xA1FF, whose
    // type bits 0xA000 mean a symbolic link. Other systems give these bits other meanings, hence
    // the check above.
    info.isSymlink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
  }
  return info;
}

void ZipArchiveReader::ReadEntry(std::uint64_t index, std::span<char> buffer,
                                 const engine::CancellationToken& token,
                                 const std::function<void(std::string_view)>& sink) const {
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(m_Archive, index, 0),
                                                         zip_fclose);
  if (!file) {
    throw ZipFormatError("Cannot open zip entry " + std::to_string(index) + ": " +
                         zip_strerror(m_Archive));
  }
  // Reading into an empty buffer would return 0 bytes and look like the end of the entry.
  if (buffer.empty()) throw std::invalid_argument("ZipArchiveReader::ReadEntry needs a buffer");
  for (;;) {
    if (token.IsCancellationRequested()) throw OperationCanceledError();
    const zip_int64_t read = zip_fread(file.get(), buffer.data(), buffer.size());
    if (read < 0) {
      throw ZipFormatError("Cannot read zip entry " + std::to_string(index) + ": " +
                           zip_file_strerror(file.get()));
    }
    if (read == 0) return;
    // The view points into the reused buffer, so the sink must use or copy the bytes before it
    // returns. An empty entry never calls it.
    sink(std::string_view(buffer.data(), static_cast<std::size_t>(read)));
  }
}

}  // namespace vg::assets
