#pragma once
// The listener lists of one LuaEvent: persistent and run-time entries, and the snapshot that
// invocations walk. The snapshot is rebuilt only when marked dirty (at creation and after a
// load), so raising an event allocates nothing in the steady state.

#include <memory>
#include <vector>

#include "scripting/events/LuaEventInvokableCall.h"

namespace vg::scripting {

class LuaEventInvokableCallList {
 public:
  using Call = std::shared_ptr<LuaEventBaseInvokableCall>;

  void ClearPersistent() {
    m_PersistentCalls.clear();
    m_NeedsUpdate = true;
  }

  const std::vector<Call>& PrepareInvoke() {
    if (m_NeedsUpdate) {
      m_ExecutingCalls.clear();
      m_ExecutingCalls.insert(m_ExecutingCalls.end(), m_PersistentCalls.begin(),
                              m_PersistentCalls.end());
      m_ExecutingCalls.insert(m_ExecutingCalls.end(), m_RuntimeCalls.begin(), m_RuntimeCalls.end());
      m_NeedsUpdate = false;
    }
    return m_ExecutingCalls;
  }

  bool NeedsUpdate() const { return m_NeedsUpdate; }

  // Left to whoever attaches listeners (nothing in this system does): changes take effect at the
  // next rebuild of the snapshot.
  std::vector<Call> m_PersistentCalls;
  std::vector<Call> m_RuntimeCalls;

 private:
  std::vector<Call> m_ExecutingCalls;
  bool m_NeedsUpdate = true;
};

}  // namespace vg::scripting
