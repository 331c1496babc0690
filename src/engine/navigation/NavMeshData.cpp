/*
 * Reads a navigation mesh description from JSON and bakes it into a mesh the asset shares out.
 * Awake gathers the fields that are present into one object, LoadJson parses it into source,
 * settings and area names, and Load hands these to the builder. Parse checks shape and size only;
 * index ranges, area numbers and setting values are left to the bake. A failure at either stage
 * leaves no mesh, with the reason kept in m_Error.
 */
#include "engine/navigation/NavMeshData.h"

#include <nlohmann/json.hpp>

#include "engine/log/Logger.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace vg::engine {

namespace {

// Needs exactly three numbers; out is untouched on failure.
bool ReadVector(const nlohmann::json& v, Vector3& out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (const auto& c : v) {
    if (!c.is_number()) return false;
  }
  out = Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  return true;
}

// A missing key counts as success and adds nothing. The size is checked before reading, but a bad
// element leaves the earlier ones in out.
bool ReadInts(const nlohmann::json& data, const char* key, std::size_t limit, std::vector<int>& out) {
  if (!data.contains(key)) return true;
  const nlohmann::json& list = data[key];
  if (!list.is_array() || list.size() > limit) return false;
  for (const auto& v : list) {
    if (!v.is_number_integer()) return false;
    out.push_back(v.get<int>());
  }
  return true;
}

// A missing or non-numeric value is skipped without an error, so the default in value stays.
template <class T>
void ReadSetting(const nlohmann::json& settings, const char* key, T& value) {
  if (settings.contains(key) && settings[key].is_number()) value = settings[key].get<T>();
}

// Parses the asset's data; the reason in `error` when it is malformed.
bool Parse(const nlohmann::json& data, NavMeshBuildSource& source, NavMeshBuildSettings& settings,
           std::vector<std::string>& areas, std::string& error) {
  // Set up front so that each early return below carries it; cleared only at the end.
  error = "malformed data";
  if (!data.is_object()) return false;
  if (data.contains("areas")) {
    const nlohmann::json& list = data["areas"];
    // A coarse bound; Bake applies the exact one, which also counts the built-in areas.
    if (!list.is_array() || list.size() > NavMeshAreas::kMaxAreas) return false;
    for (const auto& name : list) {
      if (!name.is_string()) return false;
      areas.push_back(name.get<std::string>());
    }
  }
  if (data.contains("settings") && data["settings"].is_object()) {
    const nlohmann::json& s = data["settings"];
    ReadSetting(s, "agentRadius", settings.agentRadius);
    ReadSetting(s, "agentHeight", settings.agentHeight);
    ReadSetting(s, "agentClimb", settings.agentClimb);
    ReadSetting(s, "agentSlope", settings.agentSlope);
    ReadSetting(s, "cellSize", settings.cellSize);
    ReadSetting(s, "cellHeight", settings.cellHeight);
    ReadSetting(s, "tileSize", settings.tileSize);
  }
  if (data.contains("vertices")) {
    const nlohmann::json& list = data["vertices"];
    if (!list.is_array() || list.size() > NavMeshBuilder::kMaxVertices) return false;
    for (const auto& v : list) {
      Vector3 p;
      if (!ReadVector(v, p)) return false;
      source.vertices.push_back(p);
    }
  }
  // Whether the indices come in threes and match the areas is checked later, in Flatten.
  if (!ReadInts(data, "indices", NavMeshBuilder::kMaxTriangles * 3, source.indices) ||
      !ReadInts(data, "triangleAreas", NavMeshBuilder::kMaxTriangles, source.triangleAreas)) {
    return false;
  }
  if (data.contains("boxes")) {
    const nlohmann::json& list = data["boxes"];
    // The triangle budget in boxes: 2^20 / 12 allows 87381.
    if (!list.is_array() || list.size() > NavMeshBuilder::kMaxTriangles / 12) return false;
    for (const auto& b : list) {
      NavMeshBuildSource::Box box;
      // Only the center is required; without size or area the Box defaults stay.
      if (!b.is_object() || !b.contains("center") || !ReadVector(b["center"], box.center)) return false;
      if (b.contains("size") && !ReadVector(b["size"], box.size)) return false;
      if (b.contains("area")) {
        if (!b["area"].is_number_integer()) return false;
        box.area = b["area"].get<int>();
      }
      source.boxes.push_back(box);
    }
  }
  error.clear();
  return true;
}

}  // namespace

void NavMeshData::Awake() {
  nlohmann::json data = nlohmann::json::object();
  const std::pair<const char*, const nlohmann::json*> keys[] = {
      {"areas", &areas},     {"settings", &settings},           {"vertices", &vertices},
      {"indices", &indices}, {"triangleAreas", &triangleAreas}, {"boxes", &boxes}};
  bool any = false;
  for (const auto& [key, value] : keys) {
    // Null marks an absent key; leaving it out matters, since Parse would reject a null list as
    // malformed.
    if (value->is_null()) continue;
    data[key] = *value;
    any = true;
  }
  // Made by code: nothing to bake until Load is called.
  if (any) LoadJson(data);
}

// Bake clears m_Error first, so it is empty after a success.
bool NavMeshData::Load(NavMeshBuildSource source, NavMeshBuildSettings settings,
                       std::vector<std::string> namedAreas) {
  std::unique_ptr<BakedNavMesh> baked =
      NavMeshBuilder::Bake(source, settings, std::move(namedAreas), m_Error);
  // Replaces the previous mesh even when the bake failed; others holding the old shared pointer
  // keep it alive.
  m_Baked = std::move(baked);
  if (!m_Baked) {
    Debug::LogError("[NavMeshData] " + GetName() + ": the bake failed: " + m_Error, this);
    return false;
  }
  return true;
}

bool NavMeshData::LoadJson(const nlohmann::json& data) {
  NavMeshBuildSource source;
  // Hides the JSON member of the same name, as does areas below; these are the parsed values.
  NavMeshBuildSettings settings;
  std::vector<std::string> areas;
  // Load is not reached on this path, so the old mesh is dropped and the error logged here.
  if (!Parse(data, source, settings, areas, m_Error)) {
    m_Baked.reset();
    Debug::LogError("[NavMeshData] " + GetName() + ": the bake failed: " + m_Error, this);
    return false;
  }
  return Load(std::move(source), settings, std::move(areas));
}

}  // namespace vg::engine
