#pragma once
// The script preload procedure, last of the start-up procedures: fills the preload store with the
// configuration bytes of its tags and finishes the loading bar. (being built)

#include <string>
#include <vector>

#include "core/startup/SystemStartup.h"
#include "engine/routine/Routine.h"

namespace vg::startup::KR {

class PreloadLuaProcedure : public core::ProcedureBase {
 public:
  std::vector<std::string> m_tags;  // preload tags in load order (asset data)
  const std::vector<std::string>& tags() const { return m_tags; }

  engine::Routine Execute(core::GameManager& manager) override;
};

}  // namespace vg::startup::KR
