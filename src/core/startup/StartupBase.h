#pragma once
// Start-up assets: settings objects in the built-in resources, each either naming a system to
// create when the root object reaches a phase (SystemStartup) or carrying one routine to run
// during start-up (ProcedureBase). The root object loads, sorts, filters and runs them.

#include <cstdint>

#include "engine/scene/DataObject.h"

namespace vg::core {

// Class mark of a start-up type (registered with the type as an attribute; not inherited).
// `order` travels with the mark only; sorting uses the asset's m_Order.
struct StartupAttribute {
  std::int32_t order = 0;
  bool debug = false;  // debug-only: dropped when the configuration's debug flag is off
};

class StartupBase : public engine::DataObject {
 public:
  std::int32_t m_Order = 0;

  std::int32_t order() const { return m_Order; }
  void SetOrder(std::int32_t order) { m_Order = order; }

  // Negative, zero or positive as lt's order is below, equal to or above rt's.
  static int StartupComparer(const StartupBase& lt, const StartupBase& rt);

 protected:
  StartupBase() = default;
};

}  // namespace vg::core
