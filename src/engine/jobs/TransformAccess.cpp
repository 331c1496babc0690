/*
 * Throws for a pose access on an entry whose node is null.
 */
#include "engine/jobs/TransformAccess.h"

namespace vg::engine {

void TransformAccess::ThrowInvalid() {
  throw MissingReferenceError(
      "The transform of this job entry has been destroyed or was never set.");
}

}  // namespace vg::engine
