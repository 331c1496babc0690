/*
 * Keeps an ordered list of named callbacks and runs them front to back on each RunFrame. The
 * insert calls turn a name into an index and share InsertAt, which hands out the id that
 * RemovePhase takes. The running index is shared with the editing calls, which shift it so that a
 * phase can change the list from inside its own callback.
 */
#include "engine/loop/FrameLoop.h"

#include <algorithm>

#include "engine/log/Guarded.h"

namespace vg::engine {

FrameLoop::PhaseId FrameLoop::AppendPhase(std::string name, std::function<void()> run) {
  return InsertAt(m_Phases.size(), std::move(name), std::move(run));
}

FrameLoop::PhaseId FrameLoop::InsertPhaseBefore(std::string_view before, std::string name,
                                                std::function<void()> run) {
  return InsertAt(IndexOf(before), std::move(name), std::move(run));
}

FrameLoop::PhaseId FrameLoop::InsertPhaseAfter(std::string_view after, std::string name,
                                               std::function<void()> run) {
  const std::size_t at = IndexOf(after);
  return InsertAt(at < m_Phases.size() ? at + 1 : at, std::move(name), std::move(run));
}

FrameLoop::PhaseId FrameLoop::InsertAt(std::size_t at, std::string name, std::function<void()> run) {
  PhaseId id = m_NextId++;
  m_Phases.insert(m_Phases.begin() + static_cast<std::ptrdiff_t>(at), Phase{id, std::move(name), std::move(run)});
  // An insert at or before the running phase pushes it one place on. With index 2 running, an
  // insert at 2 makes it 3, and the loop goes on to 4 instead of running the same phase again.
  if (m_InFrame && at <= m_Running) ++m_Running;
  return id;
}

// The first match wins when names repeat; no match gives the list's size, which the callers use as
// the append position.
std::size_t FrameLoop::IndexOf(std::string_view name) const {
  auto found = std::find_if(m_Phases.begin(), m_Phases.end(), [&](const Phase& p) { return p.name == name; });
  return static_cast<std::size_t>(found - m_Phases.begin());
}

bool FrameLoop::RemovePhase(PhaseId id) {
  auto found = std::find_if(m_Phases.begin(), m_Phases.end(), [&](const Phase& p) { return p.id == id; });
  if (found == m_Phases.end()) return false;
  const auto at = static_cast<std::size_t>(found - m_Phases.begin());
  m_Phases.erase(found);
  if (m_InFrame && at <= m_Running) --m_Running;  // wraps at 0; the loop steps it back
  return true;
}

bool FrameLoop::HasPhase(std::string_view name) const {
  return std::any_of(m_Phases.begin(), m_Phases.end(),
                     [&](const Phase& p) { return p.name == name; });
}

std::vector<std::string> FrameLoop::PhaseNames() const {
  std::vector<std::string> names;
  for (const Phase& p : m_Phases) names.push_back(p.name);
  return names;
}

void FrameLoop::RunFrame() {
  // A phase may insert or remove phases; the running index follows the running phase.
  const bool outer = !m_InFrame;
  const std::size_t resume = m_Running;
  m_InFrame = true;
  for (m_Running = 0; m_Running < m_Phases.size(); ++m_Running) {
    // A copy, because the callback may edit m_Phases and so move or destroy the stored function
    // while it runs.
    std::function<void()> run = m_Phases[m_Running].run;
    if (run) GuardedCall(nullptr, run);
  }
  m_Running = resume;
  // After a nested call the flag stays set, as the outer pass is still running.
  m_InFrame = !outer;
}

}  // namespace vg::engine
