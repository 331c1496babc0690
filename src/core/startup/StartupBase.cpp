/*
 * Orders start-ups by comparing m_Order instead of subtracting, so extreme orders cannot overflow.
 */
#include "core/startup/StartupBase.h"

namespace vg::core {

int StartupBase::StartupComparer(const StartupBase& lt, const StartupBase& rt) {
  if (lt.m_Order < rt.m_Order) return -1;
  return lt.m_Order > rt.m_Order ? 1 : 0;
}

}  // namespace vg::core
