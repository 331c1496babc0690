#include "engine/loop/FrameLoop.h"

#include <algorithm>

#include "engine/log/Guarded.h"

namespace vg::engine {

FrameLoop::PhaseId FrameLoop::AppendPhase(std::string name, std::function<void()> run) {
  PhaseId id = m_NextId++;
  m_Phases.push_back(Phase{id, std::move(name), std::move(run)});
  return id;
}

FrameLoop::PhaseId FrameLoop::InsertPhaseBefore(std::string_view before, std::string name,
                                                std::function<void()> run) {
  PhaseId id = m_NextId++;
  auto at = std::find_if(m_Phases.begin(), m_Phases.end(),
                         [&](const Phase& p) { return p.name == before; });
  m_Phases.insert(at, Phase{id, std::move(name), std::move(run)});
  return id;
}

bool FrameLoop::RemovePhase(PhaseId id) {
  auto removed = std::erase_if(m_Phases, [&](const Phase& p) { return p.id == id; });
  return removed > 0;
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
  // A phase may append or remove phases; index-based so that is safe.
  for (std::size_t i = 0; i < m_Phases.size(); ++i) {
    std::function<void()> run = m_Phases[i].run;
    if (run) GuardedCall(nullptr, run);
  }
}

}  // namespace vg::engine
