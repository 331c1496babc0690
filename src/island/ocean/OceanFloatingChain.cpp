// The ocean's side of the floating-object registry and its job chain: allocated on enable, run
// after every update phase, completed before the building waves are replaced, cleaned up on
// disable.
#include "island/ocean/Ocean.h"

namespace vg::island {

void Ocean::InitializeFloatingRegistry() {}
void Ocean::RunFloatingChain() {}
void Ocean::CompleteFloatingChain() {}
void Ocean::CleanUpFloatingRegistry() {}

}  // namespace vg::island
