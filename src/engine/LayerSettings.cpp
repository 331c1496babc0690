/*
 * Turns the layer entries of a settings resource into names in the LayerMask table. Registration
 * ties the type to its JSON field and hooks the loader into start-up; the loader then resets the
 * table, reads the resource and checks the entries one by one. Parsing is lenient and marks bad
 * values, and the loader rejects them with a warning.
 */
#include "engine/LayerSettings.h"

#include <set>

#include "engine/log/Logger.h"
#include "engine/loop/StartupHooks.h"
#include "engine/object/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LayerMask.h"

namespace vg::engine {

void from_json(const nlohmann::json& json, LayerSettings::Entry& entry) {
  // Only a non-object throws. A missing or mistyped field keeps its default (layer -1, empty
  // name), which LoadLayerNames then rejects.
  if (!json.is_object()) throw nlohmann::json::type_error::create(302, "a layer entry must be an object", &json);
  if (auto it = json.find("layer"); it != json.end() && it->is_number_integer()) {
    const auto layer = it->get<std::int64_t>();
    // The range is checked in 64 bits before narrowing: 4294967306 would become layer 10 as a
    // 32-bit int, but here it becomes -1.
    entry.layer = layer >= 0 && layer < LayerMask::kLayerCount ? static_cast<int>(layer) : -1;
  }
  if (auto it = json.find("name"); it != json.end() && it->is_string()) {
    const auto& name = it->get_ref<const std::string&>();
    // An overlong name is kept one past the limit, so that the check below names it.
    entry.name = name.substr(0, LayerSettings::kMaxNameLength + 1);
  }
}

void to_json(nlohmann::json& json, const LayerSettings::Entry& entry) {
  json = {{"layer", entry.layer}, {"name", entry.name}};
}

void LoadLayerNames() {
  // The reset comes before the early return and the checks below: names from an earlier run would
  // otherwise remain and look like the engine's own.
  LayerMask::ResetNames();
  Ref<LayerSettings> settings = Resources::Load<LayerSettings>(LayerSettings::kResourcePath);
  if (!settings) return;
  std::set<int> named;
  for (const LayerSettings::Entry& entry : settings->m_Layers) {
    const char* problem = nullptr;
    if (entry.layer < 0) {
      problem = "has no layer in 0..31";
    } else if (entry.name.empty() || entry.name.size() > LayerSettings::kMaxNameLength) {
      // After the reset, a layer that has a name but is not in `named` got it from the engine. A
      // layer in `named` falls through to the repeat check.
      problem = "needs a name of 1 to 64 characters";
    } else if (!LayerMask::LayerToName(entry.layer).empty() && !named.contains(entry.layer)) {
      // NameToLayer searches the whole table, so a name the engine uses on another layer counts as
      // a repeat too.
      problem = "names a layer the engine names";
    } else if (named.contains(entry.layer) || LayerMask::NameToLayer(entry.name) >= 0) {
      problem = "repeats a layer or a name";
    }
    if (problem != nullptr) {
      Debug::LogWarning("[LayerSettings] the entry for layer " + std::to_string(entry.layer) + " \"" +
                        entry.name.substr(0, LayerSettings::kMaxNameLength) + "\" " + problem + "; left out");
      continue;
    }
    LayerMask::SetLayerName(entry.layer, entry.name);
    // Only accepted entries are recorded, so of two valid entries for layer 10 the first wins, and
    // a rejected one does not block a later one.
    named.insert(entry.layer);
  }
}

void RegisterLayerSettings() {
  TypeRegistry::Instance().Register<LayerSettings, DataObject>("LayerSettings").Field("m_Layers", &LayerSettings::m_Layers);
  StartupHooks::Register(RuntimeInitializeLoadType::SubsystemRegistration, "LayerSettings.LoadLayerNames",
                         &LoadLayerNames);
}

}  // namespace vg::engine
