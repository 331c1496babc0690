/*
 * Writes the given entries through libzip into a memory source, closes the archive so that libzip
 * commits it, and reads the finished bytes back from the same source. Names go in as given, so
 * callers can build archives that an extractor must refuse.
 */
#include "assets/patch/support/ZipFixture.h"

#include <zip.h>

#include <sys/stat.h>

#include <random>
#include <stdexcept>

namespace vg::test {

namespace {
// The text comes from the archive's last error, so the check has to follow the libzip call
// directly.
void Check(bool ok, zip_t* archive, const std::string& what) {
  if (!ok) throw std::runtime_error(what + ": " + zip_strerror(archive));
}
}  // namespace

std::string BuildZip(const std::vector<ZipFixtureEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) throw std::runtime_error("zip_source_buffer_create");
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    // libzip takes over the source only when opening succeeds; on failure it still belongs to this
    // function.
    zip_source_free(buffer);
    throw std::runtime_error("zip_open_from_source");
  }
  zip_source_keep(buffer);  // read back after zip_close
  for (const ZipFixtureEntry& entry : entries) {
    if (entry.kind == ZipFixtureEntry::Kind::Folder) {
      Check(zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8) >= 0, archive, "zip_dir_add");
      continue;
    }
    // libzip refers to the content without copying it and reads it in zip_close, so the entries
    // must stay alive and unchanged until then.
    zip_source_t* data = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    Check(data != nullptr, archive, "zip_source_buffer");
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // A successful add hands the data source to the archive, so it is freed here only after a
    // failed one.
    if (index < 0) zip_source_free(data);
    Check(index >= 0, archive, "zip_file_add " + entry.name);
    if (entry.kind == ZipFixtureEntry::Kind::Symlink) {
      // Zip keeps the Unix mode in the upper 16 bits of the external attributes, hence the shift;
      // the link's target is the entry's content.
      const zip_uint32_t mode = S_IFLNK | 0777;
      Check(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, mode << 16) == 0,
            archive, "zip_file_set_external_attributes");
    }
  }
  Check(zip_close(archive) == 0, archive, "zip_close");

  std::string bytes;
  zip_stat_t stat;
  if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
    bytes.resize(stat.size);
    const zip_int64_t read = zip_source_read(buffer, bytes.data(), bytes.size());
    bytes.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  // The generator's sequence is fixed by the standard, so the same seed gives the same bytes on
  // each run.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

}  // namespace vg::test
