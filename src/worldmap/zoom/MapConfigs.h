#pragma once
// The zoom layers' configuration tables, read from Lua rows (one table per row, visited by
// integer key). Each kind of table is registered per runtime in MapConfigCollection; a table
// registered later replaces the one of the same kind, so after a hot update the units read the
// new rows.
//
//   auto layers = std::make_shared<MapZoomLayerConfigs>();
//   layers->AddConfig(row);                       // LuaError on a missing or non-integral key
//   MapConfigCollection::AddConfig(layers);
//   MapConfigCollection::GetConfig<MapZoomLayerConfigs>().GetMaxLayerConfig();
//
// Every fault of a row (missing key, non-integral number, duplicate id, support layer outside
// 0 ... 9) is a scripting::LuaError with its text.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <functional>
#include <typeindex>
#include <vector>

#include "scripting/binding/LuaError.h"
#include "scripting/binding/LuaRef.h"

namespace vg::worldmap {

class IMapconfigItem {
 public:
  virtual ~IMapconfigItem() = default;
  virtual int id() const = 0;
};

class IMapConfig {
 public:
  virtual ~IMapConfig() = default;
  virtual std::string_view TypeName() const = 0;
};

// Reading helpers for one row: an integer key (integral numbers only) and a list of integers.
namespace mapconfig {
long long ReadInteger(const scripting::LuaTable& row, std::string_view key);
bool HasKey(const scripting::LuaTable& row, std::string_view key);
std::vector<long long> ReadIntegerList(const scripting::LuaTable& row, std::string_view key);
// Calls add(row) for every table value under an integer key of `table`, in ascending key order.
void VisitRows(const scripting::LuaTable& table, const std::function<void(const scripting::LuaTable&)>& add);
}  // namespace mapconfig

template <class T>
class BaseMapConfigs : public IMapConfig {
 public:
  void AddConfig(const scripting::LuaTable& row) {
    T item = ReadTable(row);
    const int key = item.id();
    if (!_configs.emplace(key, std::move(item)).second) {
      throw scripting::LuaError(std::string(TypeName()) + ": duplicate id " + std::to_string(key));
    }
  }
  bool GetConfig(int key, T& value) const {
    const auto found = _configs.find(key);
    if (found == _configs.end()) return false;
    value = found->second;
    return true;
  }
  T* Find(int key) {
    const auto found = _configs.find(key);
    return found == _configs.end() ? nullptr : &found->second;
  }
  const T* Find(int key) const {
    const auto found = _configs.find(key);
    return found == _configs.end() ? nullptr : &found->second;
  }
  const std::map<int, T>& Configs() const { return _configs; }

 protected:
  virtual T ReadTable(const scripting::LuaTable& row) = 0;
  std::map<int, T> _configs;
};

class MapConfigCollection {
 public:
  // Registers the table under its kind, replacing an earlier one of that kind.
  static void AddConfig(std::shared_ptr<IMapConfig> config);
  // The table of kind M; LuaError "找不到对应配置 " + its name when none is registered.
  template <class M>
  static M& GetConfig() {
    if (IMapConfig* found = Find(typeid(M))) return static_cast<M&>(*found);
    throw scripting::LuaError("找不到对应配置 " + std::string(M::kTypeName));
  }
  template <class M>
  static M* TryGetConfig() {
    return static_cast<M*>(Find(typeid(M)));
  }

 private:
  static IMapConfig* Find(std::type_index type);
};

class MapScaleInfoItem final : public IMapconfigItem {
 public:
  static constexpr int kLayerSlots = 10;
  int id() const override { return _id; }
  void SetId(int value) { _id = value; }
  void AddSupportLayer(int layerId);
  bool IsLayerSupport(int layerId) const;

 private:
  static void CheckLayer(int layerId);
  int _id = 0;
  std::array<int, kLayerSlots> _supportLayers{};
};

class MapScaleInfoConfigs final : public BaseMapConfigs<MapScaleInfoItem> {
 public:
  static constexpr std::string_view kTypeName = "MapScaleInfoConfigs";
  std::string_view TypeName() const override { return kTypeName; }

 protected:
  MapScaleInfoItem ReadTable(const scripting::LuaTable& row) override;
};

struct MapLayerConfigItem final : IMapconfigItem {
  int id() const override { return layerId; }
  int layerId = 0;
  int maxDistance = 0;
  float scrollSensitivity = 0.0f;
  float dragSensitivity = 0.0f;
  float pinchSensitivity = 0.0f;
  int viewSize = 0;
  float max_dragSensitivity = 0.0f;
};

class MapZoomLayerConfigs final : public BaseMapConfigs<MapLayerConfigItem> {
 public:
  static constexpr std::string_view kTypeName = "MapZoomLayerConfigs";
  std::string_view TypeName() const override { return kTypeName; }
  int MaxLayerId() const { return _maxLayerId; }
  int MinLayerId() const { return _minLayerId; }
  // Null while the table is empty.
  MapLayerConfigItem* GetMaxLayerConfig() { return Find(_maxLayerId); }
  MapLayerConfigItem* GetMinLayerConfig() { return Find(_minLayerId); }
  // LuaError when the table is empty, an id lies outside 0 ... 9 or ids leave a gap.
  void CheckLayerIds() const;

 protected:
  MapLayerConfigItem ReadTable(const scripting::LuaTable& row) override;

 private:
  int _maxLayerId = -2147483647 - 1;
  int _minLayerId = 2147483647;
};

}  // namespace vg::worldmap
