/*
 * Sets up the ordered update steps and reports the end of a version check once on the message bus,
 * with the latest accepted reply or a default one.
 */
#include "startup/version/VersionProcedure.h"

#include "core/messaging/Messenger.h"
#include "startup/update/AppUpdater.h"
#include "startup/update/HotfixUpdater.h"

namespace vg::startup {

VersionProcedure::VersionProcedure() {
  // The order is the priority: an application update comes before any hot fix.
  _Updaters.push_back(std::make_unique<AppUpdater>());
  _Updaters.push_back(std::make_unique<HotfixUpdater>());
}

VersionProcedure::~VersionProcedure() = default;

engine::Routine VersionProcedure::Execute(core::GameManager& /*manager*/) { co_return; }

void VersionProcedure::InvokeUpdateEnd(bool result) {
  if (!_VersionCheckStarted) return;
  // Cleared before the broadcast, so a listener that calls back in here returns at once instead of
  // announcing twice.
  _VersionCheckStarted = false;
  const VersionInfo* latest = LatestVersionInfo();
  core::Messenger::Broadcast<bool, std::int32_t, VersionInfo>("ON_VERSION_CHECK_END", result, UpdateType,
                                                               latest ? *latest : VersionInfo{});
}

}  // namespace vg::startup
