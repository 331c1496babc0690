#pragma once
// Registers the camera rig's components (virtual cameras, their pipeline components, the brain)
// with the TypeRegistry. Idempotent; called by RegisterEngineTypes after RegisterRenderTypes.

#include <nlohmann/json_fwd.hpp>

namespace vg::engine {

struct AxisState;
struct LensSettings;
struct Recentering;

void RegisterCameraRigTypes();

// Scene data of the rig's records, for rigs registered outside the engine; absent keys keep
// their values.
void from_json(const nlohmann::json& data, LensSettings& lens);
void from_json(const nlohmann::json& data, AxisState& axis);
void from_json(const nlohmann::json& data, Recentering& recentering);

}  // namespace vg::engine
