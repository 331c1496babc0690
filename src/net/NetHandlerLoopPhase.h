#pragma once
// The connection handler's frame phase, appended once per runtime however often the handler is
// initialized again after Clear. It runs the handler's Update while the singleton exists.

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"

namespace vg::net {

class NetHandlerLoopPhase final : public engine::RuntimeExtension {
 public:
  static constexpr const char* kPhaseName = "NetHandler";

  explicit NetHandlerLoopPhase(engine::Runtime& runtime);
  ~NetHandlerLoopPhase() override;

 private:
  engine::Runtime& m_Runtime;
  engine::FrameLoop::PhaseId m_Phase;
};

}  // namespace vg::net
