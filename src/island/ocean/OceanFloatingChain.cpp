// The ocean's side of the floating-object registry and its job chain: allocated on enable, run
// after every update phase, completed before the building waves are replaced, cleaned up on
// disable.
#include "island/ocean/GerstnerWavesJobs.h"
#include "island/ocean/Ocean.h"

namespace vg::island {

void Ocean::InitializeFloatingRegistry() { GerstnerWavesJobs::Init(); }

void Ocean::RunFloatingChain() {
  GerstnerWavesJobs::Update(m_BuildingWaveBuoyancys, GerstnerWavesJobs::WaveTime(),
                            node()->position().y);
}

void Ocean::CompleteFloatingChain() { GerstnerWavesJobs::Complete(); }

void Ocean::CleanUpFloatingRegistry() { GerstnerWavesJobs::Cleanup(); }

}  // namespace vg::island
