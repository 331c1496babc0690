#include "device/info/TrackingAuthorizationService.h"

namespace vg::device {

namespace {
TrackingAuthorizationService::State s_State;
}  // namespace

const TrackingAuthorizationService::State& TrackingAuthorizationService::state() { return s_State; }

void TrackingAuthorizationService::ResetStaticsForNewDomainOrPlayCycle() { s_State = State{}; }

void TrackingAuthorizationService::RuntimeInit() {
  // The static initialisation has run by now (s_State is a namespace-scope static with its defaults).
}

}  // namespace vg::device
