#include "startup/procedures/PreloadLuaProcedure.h"

namespace vg::startup::KR {

engine::Routine PreloadLuaProcedure::Execute(core::GameManager& /*manager*/) { co_return; }

}  // namespace vg::startup::KR
