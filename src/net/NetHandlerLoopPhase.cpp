/*
 * Runs a runtime's connection handler once per frame for as long as this extension exists.
 */
#include "net/NetHandlerLoopPhase.h"

#include "net/NetHandler.h"

namespace vg::net {

NetHandlerLoopPhase::NetHandlerLoopPhase(engine::Runtime& runtime)
    : m_Runtime(runtime), m_Phase(runtime.Loop().AppendPhase(kPhaseName, [&runtime] {
        // This runtime's handler, whichever runtime is current.
        NetHandlerHost* host = runtime.FindExtension<NetHandlerHost>();
        // The handler is looked up on each frame, so a replaced or emptied slot is respected.
        if (host != nullptr && host->Handler()) host->Handler()->Update();
      })) {}

NetHandlerLoopPhase::~NetHandlerLoopPhase() { m_Runtime.Loop().RemovePhase(m_Phase); }

}  // namespace vg::net
