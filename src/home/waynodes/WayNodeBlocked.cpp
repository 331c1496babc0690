// Blocked state and level gates of the way-node path manager: three reason sets (bridge, basic
// land level, building) from which the combined set is recomputed node by node, and the two
// level rules.
#include <algorithm>

#include "home/waynodes/WayNodePathManager.h"

namespace vg::home {

// The low byte of `extraParam2` is the first open level, the next byte the first closed one, and 0
// means no limit on that side. 0x0502 gives valid 2 and invalid 5: open at levels 2 to 4. Equal
// non-zero limits never open. With valid above invalid, say 6 and 3, only the upper limit counts:
// open below 3.
bool WayNodePathManager::IsOpenAtBasicLevel(std::int32_t extraParam2, std::int32_t level) {
  const std::int32_t valid = extraParam2 & 0xFF;
  const std::int32_t invalid = (extraParam2 >> 8) & 0xFF;
  if (valid == 0 && invalid == 0) return true;
  if (valid >= 1 && valid <= invalid) return valid <= level && level < invalid;
  if (invalid == 0) return level >= valid;
  return level < invalid;
}

// Limits of 0 or less are ignored and the others must all hold. Unlike the basic level rule, valid
// 6 with invalid 3 is closed at every level, since no level is both at least 6 and below 3.
bool WayNodePathManager::IsOpenAtBuildLevel(std::int32_t validLevel, std::int32_t invalidLevel,
                                            std::int32_t level) {
  return !((validLevel > 0 && level < validLevel) || (invalidLevel > 0 && level >= invalidLevel));
}

void WayNodePathManager::SetMember(std::unordered_set<std::int32_t>& set, std::int32_t id, bool member) {
  if (member) set.insert(id);
  else set.erase(id);
}

// Keeps `blockedNodes` equal to the union of the three reason sets for this node, so call it after
// each change to one of them. A node blocked by both bridge and building stays blocked when only
// the bridge opens.
void WayNodePathManager::UpdateNodeBlockedState(std::int32_t nodeId) {
  if (_bridgeBlockedNodes.count(nodeId) != 0 || _basicLevelBlockedNodes.count(nodeId) != 0 ||
      _buildLevelBlockedNodes.count(nodeId) != 0) {
    blockedNodes.Add(nodeId);
  } else {
    blockedNodes.Remove(nodeId);
  }
}

// Looks only at the gates of the node's own building, and one closed gate is enough to block. An
// unknown node, or one without a building or gates, is not blocked.
bool WayNodePathManager::IsNodeBlockedByLevel(std::int32_t nodeId, std::int32_t buildLevel) const {
  const WayNode* node = Record(nodeId);
  if (node == nullptr || node->bId <= 0) return false;
  const std::vector<LevelGate>* gates = _buildLinkNodeLevelMaps.Find(node->bId);
  if (gates == nullptr) return false;
  return std::any_of(gates->begin(), gates->end(), [&](const LevelGate& gate) {
    return gate.nodeId == nodeId && !IsOpenAtBuildLevel(gate.validLevel, gate.invalidLevel, buildLevel);
  });
}

// Works in two passes: nodes inside the building are closed by `blocked` or by their gates, then
// gated nodes outside it are judged by their gates alone.
void WayNodePathManager::SetBuildBlockedState(std::int32_t buildId, bool blocked, std::int32_t buildLevel) {
  const IdListPtr* inside = _buildInsizeLinkNodeMaps.Find(buildId);
  if (inside != nullptr && *inside) {
    for (std::int32_t id : **inside) {
      SetMember(_buildLevelBlockedNodes, id, blocked || IsNodeBlockedByLevel(id, buildLevel));
      UpdateNodeBlockedState(id);
    }
  }
  if (const std::vector<LevelGate>* gates = _buildLinkNodeLevelMaps.Find(buildId)) {
    // A blocked building counts as level 0 for the outside nodes: a gate valid from 3 closes,
    // while one with only an invalid level of 5 stays open.
    const std::int32_t level = blocked ? 0 : buildLevel;
    for (const LevelGate& gate : *gates) {
      // Inside nodes are already settled; judging them again by gates alone could undo the
      // `blocked` flag.
      if (inside != nullptr && *inside &&
          std::find((*inside)->begin(), (*inside)->end(), gate.nodeId) != (*inside)->end()) {
        continue;
      }
      SetMember(_buildLevelBlockedNodes, gate.nodeId, IsNodeBlockedByLevel(gate.nodeId, level));
      UpdateNodeBlockedState(gate.nodeId);
    }
  }
}

void WayNodePathManager::UpdateBuildLinkNodesBlockedByLevel(std::int32_t buildId, std::int32_t buildLevel) {
  const std::vector<LevelGate>* gates = _buildLinkNodeLevelMaps.Find(buildId);
  if (gates == nullptr) return;
  for (const LevelGate& gate : *gates) {
    SetMember(_buildLevelBlockedNodes, gate.nodeId,
              !IsOpenAtBuildLevel(gate.validLevel, gate.invalidLevel, buildLevel));
    UpdateNodeBlockedState(gate.nodeId);
  }
}

void WayNodePathManager::SetBridgeBlockedState(const std::string& brigdeAddress, bool blocked) {
  // The address may be a key in either index, or in both; a node found twice just gets the same
  // state again.
  for (const OrderedMap<std::string, IdListPtr>* index : {&_bridgeLinkNodeMaps, &_buildOutsizeLinkNodeMaps}) {
    const IdListPtr* ids = index->Find(brigdeAddress);
    if (ids == nullptr || !*ids) continue;
    for (std::int32_t id : **ids) {
      SetMember(_bridgeBlockedNodes, id, blocked);
      UpdateNodeBlockedState(id);
    }
  }
}

void WayNodePathManager::setBasicNodeLevelBlocked(const WayNode& node, std::int32_t level) {
  // Both limit bytes are 0, so the node has no basic level gate and its state is left alone.
  if ((node.extraParam2 & 0xFFFF) == 0) return;
  SetMember(_basicLevelBlockedNodes, node.id, !IsOpenAtBasicLevel(node.extraParam2, level));
  UpdateNodeBlockedState(node.id);
}

void WayNodePathManager::SetCurrentBasicLevel(std::int32_t level, std::int32_t /*basicBuildId*/) {
  for (std::int32_t id : _basicLevelNodes) {
    if (const WayNode* node = Record(id)) setBasicNodeLevelBlocked(*node, level);
  }
}

// A forced block goes into the combined set only, with no reason recorded, so the next recompute
// of the node drops it unless a reason set holds it.
void WayNodePathManager::UpdateBlockedNodes(std::int32_t nodeId, bool isBlocked) {
  if (isBlocked) {
    blockedNodes.Add(nodeId);
  } else {
    UpdateNodeBlockedState(nodeId);
  }
}

// The reason sets must go together with the combined set, or the next recompute would bring old
// blocks back.
void WayNodePathManager::ClearAllNodesBlockedState() {
  blockedNodes.Clear();
  _bridgeBlockedNodes.clear();
  _basicLevelBlockedNodes.clear();
  _buildLevelBlockedNodes.clear();
}

// Bits add up: 1 bridge, 2 basic level, 4 building, so bridge plus building gives 5. 8 stands
// alone, for a node in the combined set with no reason behind it.
std::int32_t WayNodePathManager::GetNodeBlockedSource(std::int32_t nodeId) const {
  std::int32_t mask = 0;
  if (_bridgeBlockedNodes.count(nodeId) != 0) mask |= 1;
  if (_basicLevelBlockedNodes.count(nodeId) != 0) mask |= 2;
  if (_buildLevelBlockedNodes.count(nodeId) != 0) mask |= 4;
  if (mask == 0 && blockedNodes.Contains(nodeId)) mask = 8;
  return mask;
}

IdListPtr WayNodePathManager::GetAllBlockedNodeIds() {
  IdListPtr& list = ResetCache();
  *list = blockedNodes.Ids();
  return list;
}

// Returns building id, valid level and invalid level, taken from the node's first gate. An unknown
// node gives -1, 0, 0; a node without a gate keeps its building id with two zeros.
IdList WayNodePathManager::GetNodeBuildLinkInfo(std::int32_t nodeId) const {
  IdList info{-1, 0, 0};
  const WayNode* node = Record(nodeId);
  if (node == nullptr) return info;
  info[0] = node->bId;
  if (node->bId <= 0) return info;
  if (const std::vector<LevelGate>* gates = _buildLinkNodeLevelMaps.Find(node->bId)) {
    for (const LevelGate& gate : *gates) {
      if (gate.nodeId != nodeId) continue;
      info[1] = gate.validLevel;
      info[2] = gate.invalidLevel;
      break;
    }
  }
  return info;
}

bool WayNodePathManager::IsNodeLinkBuildActive(std::int32_t nodeId) const {
  const WayNode* node = Record(nodeId);
  return node != nullptr && node->bId > 0 && (node->linkBuildValidLevel > 0 || node->linkBuildInvalidLevel > 0);
}

bool WayNodePathManager::IsNodeBasicActive(std::int32_t nodeId) const {
  const WayNode* node = Record(nodeId);
  return node != nullptr && (node->extraParam2 & 0xFFFF) != 0;
}

IdListPtr WayNodePathManager::GetBasicActiveNodes() {
  IdListPtr& list = ResetCache();
  *list = _basicLevelNodes;
  return list;
}

// Null means the building has no gate list; an empty list means it has one but no gate is open at
// this level.
IdListPtr WayNodePathManager::GetNodesValidAtBuildLevel(std::int32_t buildId, std::int32_t level) {
  const std::vector<LevelGate>* gates = _buildLinkNodeLevelMaps.Find(buildId);
  if (gates == nullptr) return nullptr;
  IdListPtr& list = ResetCache();
  for (const LevelGate& gate : *gates) {
    if (IsOpenAtBuildLevel(gate.validLevel, gate.invalidLevel, level)) list->push_back(gate.nodeId);
  }
  return list;
}

IdListPtr WayNodePathManager::GetNodesValidAtBasicLevel(std::int32_t level) {
  IdListPtr& list = ResetCache();
  for (std::int32_t id : _basicLevelNodes) {
    const WayNode* node = Record(id);
    if (node != nullptr && IsOpenAtBasicLevel(node->extraParam2, level)) list->push_back(id);
  }
  return list;
}

// A node must pass both its building gate and the basic level rule; a node without basic limits
// passes the second at any level.
IdListPtr WayNodePathManager::GetNodesValidAtLevels(std::int32_t buildId, std::int32_t buildLevel,
                                                    std::int32_t basicLevel) {
  const std::vector<LevelGate>* gates = _buildLinkNodeLevelMaps.Find(buildId);
  if (gates == nullptr) return nullptr;
  IdListPtr& list = ResetCache();
  for (const LevelGate& gate : *gates) {
    const WayNode* node = Record(gate.nodeId);
    if (node == nullptr || !IsOpenAtBuildLevel(gate.validLevel, gate.invalidLevel, buildLevel)) continue;
    if (IsOpenAtBasicLevel(node->extraParam2, basicLevel)) list->push_back(gate.nodeId);
  }
  return list;
}

IdListPtr WayNodePathManager::GetUnBlockedBasicNodes(std::int32_t basicBuildId) {
  IdListPtr& list = ResetCache();
  if (const IdListPtr* inside = _buildInsizeLinkNodeMaps.Find(basicBuildId); inside != nullptr && *inside) {
    for (std::int32_t id : **inside) {
      if (!blockedNodes.Contains(id)) list->push_back(id);
    }
  }
  return list;
}

// Grade 0 takes every unblocked inside node, 1 the ones not secondary, 2 the secondary ones; other
// grades give an empty list.
IdListPtr WayNodePathManager::GetUnBlockedTargetGradeNodesByBid(std::int32_t buildingId, std::int32_t grade) {
  IdListPtr& list = ResetCache();
  const IdListPtr* inside = _buildInsizeLinkNodeMaps.Find(buildingId);
  if (inside == nullptr || !*inside || grade < 0 || grade > 2) return list;
  for (std::int32_t id : **inside) {
    const WayNode* node = Record(id);
    if (node == nullptr || blockedNodes.Contains(id)) continue;
    if (grade == 0 || (grade == 1) != node->isSecondary) list->push_back(id);
  }
  return list;
}

void WayNodePathManager::GetDecompressLevels(std::int32_t mask, std::int32_t& basicValidLevel,
                                             std::int32_t& basicInvalidLevel) {
  basicValidLevel = mask & 0xFF;
  basicInvalidLevel = (mask >> 8) & 0xFF;
}

// The return value tells whether there is a limit at all, `isValid` whether the level passes.
// Limits 0 and 0 return false with `isValid` true; 2 and 5 at level 5 return true with `isValid`
// false.
bool WayNodePathManager::CalNodeValidValues(std::int32_t level, std::int32_t basicValidLevel,
                                            std::int32_t basicInvalidLevel, bool& isValid) {
  if (basicValidLevel >= 1 && basicInvalidLevel >= 1 && basicValidLevel <= basicInvalidLevel) {
    isValid = basicValidLevel <= level && level < basicInvalidLevel;
  } else if (basicInvalidLevel <= 0) {
    isValid = basicValidLevel <= 0 || level >= basicValidLevel;
  } else {
    isValid = level < basicInvalidLevel;
  }
  return basicValidLevel > 0 || basicInvalidLevel > 0;
}

}  // namespace vg::home
