#pragma once
// The readable, seekable byte stream that bundles are loaded from. Positions and lengths are
// signed 64-bit byte counts, as the engine's stream API has them.
//
// Close() releases what the stream holds and may be called any number of times; reading or
// seeking a closed stream throws IoError.

#include <cstdint>
#include <span>

#include "engine/packages/BundleStream.h"

namespace vg::assets {

using SeekOrigin = engine::BundleSeekOrigin;

// The container's streams are the streams the package loads bundles from, with a position and an
// explicit close added.
class ReadStream : public engine::IBundleReadStream {
 public:
  virtual std::int64_t Position() const = 0;
  void SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Begin); }
  virtual void Close() = 0;
  virtual bool IsClosed() const = 0;
  // All of the stream's bytes when it holds them in memory, empty otherwise (and once closed):
  // a reader that transforms what it reads can then work on them where they are instead of
  // copying them out first. Valid until the stream is closed.
  virtual std::span<const std::uint8_t> InMemoryBytes() const { return {}; }
};

// The absolute target of a seek: false when it does not fit in 64 bits. An origin outside the
// enumeration throws std::out_of_range naming "origin".
bool ResolveSeekTarget(std::int64_t offset, SeekOrigin origin, std::int64_t position,
                       std::int64_t length, std::int64_t& target);

// The target of a plain stream's seek; throws IoError "Seek out of range" when it overflows or
// lies before the start.
std::int64_t SeekTarget(std::int64_t offset, SeekOrigin origin, std::int64_t position,
                        std::int64_t length);

}  // namespace vg::assets
