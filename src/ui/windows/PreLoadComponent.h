#pragma once
// The assets a window loads before it is first shown: the template's list, without entries of
// type None or with a blank address. Each kept entry starts one load through the asset manager
// on the component's first frame; each completion counts down and gives its handle straight
// back to its pool. A load that fails never completes, so the window's Open relies on its frame
// limit. Main thread.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Behaviour.h"

namespace vg::ui {

enum class PreLoadType : int { None = 0, Atlas = 1, Sprite = 2, Texture = 3, Scenode = 4 };

struct PreLoadCfg {
  PreLoadType loadType = PreLoadType::None;
  std::string assetAddress;
};
// {"loadType": 1, "assetAddress": "..."}; a missing member keeps its default.
void from_json(const nlohmann::json& json, PreLoadCfg& cfg);

class PreLoadComponent final : public engine::Behaviour {
 public:
  bool IsDone() const { return count <= 0; }
  const std::vector<PreLoadCfg>& preLoadCfgs() const { return m_preLoadCfgs; }
  // Replaces the list before the component wakes (tests, windows made in code).
  void SetPreLoadCfgs(std::vector<PreLoadCfg> cfgs) { m_preLoadCfgs = std::move(cfgs); }

  void Awake() override;
  void Start() override;

  // The loads not yet completed.
  int count = 0;

 private:
  friend void RegisterWindowTypes();
  std::vector<PreLoadCfg> m_preLoadCfgs;
};

}  // namespace vg::ui
