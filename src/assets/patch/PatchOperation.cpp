/*
 * Guards the status transitions of an operation, so that the derived hooks run only in the state
 * they expect.
 */
#include "assets/patch/PatchOperation.h"

namespace vg::assets {

void PatchOperation::Start() {
  if (m_Status != EOperationStatus::None) return;
  // Set before OnStart, so a final status set inside the hook is not overwritten.
  m_Status = EOperationStatus::Processing;
  OnStart();
}

void PatchOperation::Update() {
  if (m_Status != EOperationStatus::Processing) return;
  OnUpdate();
}

void PatchOperation::Abort() {
  if (IsDone()) return;
  m_Status = EOperationStatus::Failed;
  m_Error = "user abort";
  OnAbort();
}

}  // namespace vg::assets
