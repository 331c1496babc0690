#pragma once
// The authored record of a home node template (a building foundation or a bridge): its
// transform snapshot, asset key, build type and cells, bridge group, land level, animation and
// sort index. At run time a record whose first child floats registers that child's transform
// with height following under the record's asset key (the address its bridge's way nodes name),
// on every enable, and removes the key on every disable and on destruction.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace vg::home {

class HomeNodeInfoRecorder final : public engine::Behaviour {
 public:
  enum class BuildType : int { Foundation = 0, Bridge = 1 };

  engine::Vector3 _worldPosition;
  engine::Vector3 _worldEulerAngles;
  engine::Vector3 _localPosition;
  engine::Vector3 _localEulerAngles;
  engine::Vector3 _lossyScale;
  std::string _prefabAddressableKey;
  BuildType _buildType = BuildType::Foundation;
  std::int32_t _foundationValue = 0;
  std::vector<std::int32_t> _buildPosIntArray;
  std::int32_t _bridgeGroup = -1;
  std::int32_t _basicLandLevel = -1;
  std::string _animName;
  float _animDuration = 0.0f;
  std::int32_t _sortIndex = -1;

  BuildType CurrentBuildType() const { return _buildType; }
  void SetCurrentBuildType(BuildType type) { _buildType = type; }
  std::int32_t FoundationValue() const { return _foundationValue; }
  void SetFoundationValue(std::int32_t value) { _foundationValue = value; }
  std::vector<std::int32_t>& GetBuildPosIntArray() { return _buildPosIntArray; }
  void SetBuildPosIntArray(std::vector<std::int32_t> list) { _buildPosIntArray = std::move(list); }
  std::int32_t GetBridgeGroup() const { return _bridgeGroup; }
  std::int32_t GetBasicLandLevel() const { return _basicLandLevel; }
  const std::string& GetAddressableKey() const { return _prefabAddressableKey; }
  const std::string& GetAnimName() const { return _animName; }
  float GetAnimDuation() const { return _animDuration; }
  std::int32_t GetSortIndex() const { return _sortIndex; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  void Unregister();
};

}  // namespace vg::home
