/*
 * Keeps a table of send times by protocol id and turns a matching receive into a round-trip time.
 * Sending adds a record, receiving removes it, and Update drops those left unanswered too long.
 * While anything is pending, GetRealtimePing reports its age instead of the last result, so a
 * stalled connection shows as a growing ping. The table and last ping are guarded by _lock, the
 * shared pointer by s_InstanceLock.
 */
#include "net/ping/ProtocolPingTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Clock.h"

namespace vg::net {

namespace {
std::mutex s_InstanceLock;
std::shared_ptr<ProtocolPingTracker> s_Instance;  // guarded by s_InstanceLock
}  // namespace

std::shared_ptr<ProtocolPingTracker> ProtocolPingTracker::Instance() {
  std::lock_guard lock(s_InstanceLock);
  if (!s_Instance) s_Instance = std::make_shared<ProtocolPingTracker>(DEFAULT_TIMEOUT, false);
  return s_Instance;
}

// Has to run before the first Instance call for its time-out to take effect.
void ProtocolPingTracker::Initialize(float timeout, bool enableLogging) {
  std::lock_guard lock(s_InstanceLock);
  if (!s_Instance) s_Instance = std::make_shared<ProtocolPingTracker>(timeout, enableLogging);
}

void ProtocolPingTracker::Destroy() {
  std::lock_guard lock(s_InstanceLock);
  if (!s_Instance) return;
  // Takes _lock while s_InstanceLock is held, so code holding _lock must not go on to take
  // s_InstanceLock. Callers that still hold the pointer are left with an emptied tracker.
  s_Instance->Reset();
  s_Instance.reset();
}

ProtocolPingTracker::ProtocolPingTracker(float timeout, bool enableLogging)
    : _timeout(std::isnan(timeout) ? DEFAULT_TIMEOUT : std::clamp(timeout, MIN_TIMEOUT, MAX_TIMEOUT)),
      _enableLogging(enableLogging),
      _lastCleanupTicks(NowTicks()) {
  timeoutProtocols.reserve(128);
}

std::int64_t ProtocolPingTracker::NowTicks() {
  return std::llround(engine::CurrentClock().MonotonicSeconds() * 1e9);
}

void ProtocolPingTracker::OnProtocolSent(std::int64_t protocolId) {
  if (protocolId <= 0) return;
  const std::int64_t now = NowTicks();
  std::lock_guard lock(_lock);
  if (_pendingProtocols.size() >= MAX_PROTOCOL_RECORDS) {
    auto oldest = std::min_element(_pendingProtocols.begin(), _pendingProtocols.end(),
                                   [](const auto& a, const auto& b) {
                                     return a.second.sendTimeTicks < b.second.sendTimeTicks;
                                   });
    _pendingProtocols.erase(oldest);
  }
  // Sending an id that is still pending overwrites its time, so the reply is measured from the
  // latest send.
  _pendingProtocols[protocolId] = {protocolId, now};
}

void ProtocolPingTracker::OnProtocolReceived(std::int64_t protocolId) {
  if (protocolId <= 0) return;
  // Read before locking, so waiting for _lock does not lengthen the measured ping.
  const std::int64_t now = NowTicks();
  std::lock_guard lock(_lock);
  auto record = _pendingProtocols.find(protocolId);
  if (record == _pendingProtocols.end()) return;
  const double ping = static_cast<double>(now - record->second.sendTimeTicks) * _ticksToMilliseconds;
  // The difference can be negative if another thread re-sends the id after this clock reading but
  // takes the lock first. Such a value is not stored, yet the record is still removed.
  if (ping >= 0.0) _lastCalculatedPing = static_cast<float>(ping);
  _pendingProtocols.erase(record);
}

void ProtocolPingTracker::Update() {
  const std::int64_t now = NowTicks();
  std::lock_guard lock(_lock);
  if (static_cast<double>(now - _lastCleanupTicks) * _ticksToMilliseconds < CLEANUP_INTERVAL * 1000.0) return;
  _lastCleanupTicks = now;
  // A 20 s time-out is 20000 ms / 1e-6, or about 2e10 ticks.
  const auto timeoutTicks = static_cast<std::int64_t>(_timeout * 1000.0 / _ticksToMilliseconds);
  for (const auto& [id, record] : _pendingProtocols) {
    // Ids are collected first because erasing inside this loop would invalidate its iterator.
    if (now - record.sendTimeTicks > timeoutTicks) timeoutProtocols.push_back(id);
  }
  for (std::int64_t id : timeoutProtocols) _pendingProtocols.erase(id);
  timeoutProtocols.clear();
}

float ProtocolPingTracker::GetRealtimePing() const {
  const std::int64_t now = NowTicks();
  std::lock_guard lock(_lock);
  if (_pendingProtocols.empty()) return _lastCalculatedPing;
  // Starting from now keeps the age at 0 or more, even if another thread stamped a record after
  // this clock reading.
  std::int64_t oldest = now;
  for (const auto& [id, record] : _pendingProtocols) oldest = std::min(oldest, record.sendTimeTicks);
  return static_cast<float>(static_cast<double>(now - oldest) * _ticksToMilliseconds);
}

int ProtocolPingTracker::GetPendingCount() const {
  std::lock_guard lock(_lock);
  return static_cast<int>(_pendingProtocols.size());
}

void ProtocolPingTracker::Reset() {
  std::lock_guard lock(_lock);
  _pendingProtocols.clear();
  _lastCalculatedPing = 0.0f;
}

}  // namespace vg::net
