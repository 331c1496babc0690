#pragma once
// The connection handler's frame phase, appended once per runtime however often the handler is
// initialized again after Clear. It runs the handler's Update while the runtime has one.

#include <memory>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"

namespace vg::net {

class NetHandler;

// Keeps the runtime's connection handler (NetHandler::Instance()); the handler is cleared, and
// its connection closed, when the runtime ends.
class NetHandlerHost final : public engine::RuntimeExtension {
 public:
  explicit NetHandlerHost(engine::Runtime&);
  ~NetHandlerHost() override;

  std::unique_ptr<NetHandler>& Handler() { return m_Handler; }

  // Clears the handler used without a runtime (the process reset).
  static void ResetProcessHandler();

 private:
  std::unique_ptr<NetHandler> m_Handler;
};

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
