#pragma once
// Developer tool: holds back an outgoing request that the scripts are about to encode, lists its
// fields as dotted path / value pairs for a tester to edit, and writes the edits back into the
// request's table. The scripts drive it (IsProtoNeedBlock, AddToQueue, Send); it never touches
// the network.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/proto/ProtoTable.h"
#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::core {

class ProtoQueueInfo {
 public:
  std::string Name;
  std::shared_ptr<ProtoTable> Data;
  std::int32_t Index = 0;  // passed by the scripts, stored only
};

struct ProtoInfo {
  std::string Key;    // the field's own name
  std::string Value;  // editable text of the value
  ProtoValueType Type = ProtoValueType::Other;
  std::string Path;   // dotted path from the request's root
};

class ProtoModifier final : public engine::Behaviour {
 public:
  // The live component, or nothing.
  static ProtoModifier* Instance();
  static void SetInstance(ProtoModifier* instance);

  bool IsProtoNeedBlock(const std::string& protoName) const;
  // Replaces whatever is queued with this request and lists its fields.
  void AddToQueue(const std::string& protoName, std::shared_ptr<ProtoTable> rawData, int index);
  void ClearAll();
  // Writes every listed value back into the held table. A value that does not convert to its
  // type throws (std::invalid_argument / std::out_of_range); later fields are not written.
  void Send();

  void Awake() override;
  void OnDestroy() override;

  std::deque<ProtoQueueInfo> m_protoQueue;
  bool Enabled = false;
  bool m_allowRepeated = true;
  bool m_fuzzyMatch = true;
  std::vector<std::string> m_blockProtoNames{"ChatSpeak"};
  std::string m_blockedProtoName;
  std::shared_ptr<ProtoTable> m_blockedProtoData;
  std::vector<ProtoInfo> m_blockedProtoInfos;

 private:
  void RefreshHead();
  static constexpr int kMaxFlattenDepth = 32;
  void Flatten(const std::shared_ptr<ProtoTable>& table, const std::string& path, int depth);
};

}  // namespace vg::core
