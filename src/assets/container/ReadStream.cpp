#include "assets/container/ReadStream.h"

#include <stdexcept>

#include "assets/container/ContainerErrors.h"

namespace vg::assets {

bool ResolveSeekTarget(std::int64_t offset, SeekOrigin origin, std::int64_t position,
                       std::int64_t length, std::int64_t& target) {
  std::int64_t base = 0;
  switch (origin) {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = position; break;
    case SeekOrigin::End: base = length; break;
    default: throw std::out_of_range("origin");
  }
  // Offsets come from the engine and from data; an overflowing sum must not wrap into range.
  return !__builtin_add_overflow(base, offset, &target);
}

std::int64_t SeekTarget(std::int64_t offset, SeekOrigin origin, std::int64_t position,
                        std::int64_t length) {
  std::int64_t target = 0;
  if (!ResolveSeekTarget(offset, origin, position, length, target) || target < 0) {
    throw IoError("Seek out of range");
  }
  return target;
}

}  // namespace vg::assets
