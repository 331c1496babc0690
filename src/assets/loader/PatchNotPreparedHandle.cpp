/*
 * Turns a refusal into a handle whose outcome is fixed at construction, so registering a callback
 * runs it within that same call.
 */
#include "assets/loader/PatchNotPreparedHandle.h"

#include "assets/loader/PatchNotPreparedException.h"
#include "engine/log/Guarded.h"

namespace vg::assets {

// The exception reads the members, since the parameters are already moved from.
PatchNotPreparedHandle::PatchNotPreparedHandle(std::string patchName, std::string assetKey)
    : m_PatchName(std::move(patchName)),
      m_AssetKey(std::move(assetKey)),
      m_Exception(std::make_exception_ptr(PatchNotPreparedException(m_PatchName, m_AssetKey))) {}

void PatchNotPreparedHandle::RegistCompleteHandle(std::function<void()> complete) {
  if (complete) engine::GuardedCall(nullptr, complete);
}

}  // namespace vg::assets
