#include "net/NetHandlerLoopPhase.h"

#include "net/NetHandler.h"

namespace vg::net {

NetHandlerLoopPhase::NetHandlerLoopPhase(engine::Runtime& runtime)
    : m_Runtime(runtime), m_Phase(runtime.Loop().AppendPhase(kPhaseName, [] {
        if (NetHandler::initialized()) NetHandler::Instance().Update();
      })) {}

NetHandlerLoopPhase::~NetHandlerLoopPhase() { m_Runtime.Loop().RemovePhase(m_Phase); }

}  // namespace vg::net
