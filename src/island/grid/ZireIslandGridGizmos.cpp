/*
 * Checks script writes against the fixed 60 x 60 grid before storing them, and registers the
 * overlay's display settings by name.
 */
#include "island/grid/ZireIslandGridGizmos.h"

#include <algorithm>

#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"

namespace vg::island {

void ZireIslandGridGizmos::SetGridData(const std::optional<std::vector<int>>& data) {
  // The size test must come first, as std::copy does not check the bounds of _gridData.
  if (!data || data->size() != static_cast<std::size_t>(kCellCount)) {
    engine::Debug::LogError("[ZireIslandGridGizmos] Invalid grid data length. Expected 3600.");
    return;
  }
  std::copy(data->begin(), data->end(), _gridData.begin());
}

void ZireIslandGridGizmos::SetSingleGrid(int index, int value) {
  // Index 59 ends the first row, 60 starts the second and 3599 is the last one accepted.
  if (index < 0 || index >= kCellCount) return;
  _gridData[static_cast<std::size_t>(index)] = value;
}

void RegisterZireIslandGridGizmosType() {
  engine::TypeRegistry::Instance()
      .Register<ZireIslandGridGizmos, engine::Behaviour>("ZireIslandGridGizmos")
      .Field("showGizmos", &ZireIslandGridGizmos::showGizmos)
      .Field("showIndex", &ZireIslandGridGizmos::showIndex)
      .Field("fontSize", &ZireIslandGridGizmos::fontSize);
}

}  // namespace vg::island
