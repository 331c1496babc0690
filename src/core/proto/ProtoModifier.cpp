#include "core/proto/ProtoModifier.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "engine/log/Logger.h"

namespace vg::core {
namespace {

engine::Ref<ProtoModifier> s_Instance;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

template <class T>
T ParseNumber(const std::string& text, const char* what) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error == std::errc::result_out_of_range) {
    throw std::out_of_range("Value '" + text + "' is out of range for " + what);
  }
  if (error != std::errc() || ptr != end || text.empty()) {
    throw std::invalid_argument("Value '" + text + "' is not a valid " + what);
  }
  return value;
}

std::variant<std::int64_t, double, bool, std::string> Convert(const ProtoInfo& info) {
  switch (info.Type) {
    case ProtoValueType::Int64:
      return ParseNumber<std::int64_t>(info.Value, "64-bit integer");
    case ProtoValueType::Double:
      return ParseNumber<double>(info.Value, "double");
    case ProtoValueType::Boolean: {
      const std::string lower = Lower(info.Value);
      if (lower == "true") return true;
      if (lower == "false") return false;
      throw std::invalid_argument("Value '" + info.Value + "' is not a valid boolean");
    }
    case ProtoValueType::String:
      return info.Value;
    case ProtoValueType::Other:
      break;
  }
  throw std::invalid_argument("Field '" + info.Path + "' has a type that cannot be written");
}

}  // namespace

ProtoModifier* ProtoModifier::Instance() { return s_Instance.Get(); }
void ProtoModifier::SetInstance(ProtoModifier* instance) {
  s_Instance = engine::Ref<ProtoModifier>(instance);
}

void ProtoModifier::Awake() { SetInstance(this); }

void ProtoModifier::OnDestroy() {
  if (s_Instance.Get() == this) s_Instance.Reset();
}

bool ProtoModifier::IsProtoNeedBlock(const std::string& protoName) const {
  if (!Enabled) return false;
  const std::string lowerName = m_fuzzyMatch ? Lower(protoName) : std::string();
  for (const std::string& blocked : m_blockProtoNames) {
    if (m_fuzzyMatch ? lowerName.find(Lower(blocked)) != std::string::npos : protoName == blocked) {
      return true;
    }
  }
  return false;
}

void ProtoModifier::AddToQueue(const std::string& protoName, std::shared_ptr<ProtoTable> rawData,
                               int index) {
  m_protoQueue.clear();
  m_protoQueue.push_back(ProtoQueueInfo{protoName, std::move(rawData), index});
  RefreshHead();
}

void ProtoModifier::ClearAll() {
  m_blockedProtoInfos.clear();
  m_protoQueue.clear();
}

void ProtoModifier::Send() {
  if (m_protoQueue.empty()) return;
  std::shared_ptr<ProtoTable> root = m_protoQueue.front().Data;
  if (!m_allowRepeated) m_protoQueue.pop_front();
  for (const ProtoInfo& info : m_blockedProtoInfos) {
    const std::vector<std::string> parts = SplitPath(info.Path);
    std::shared_ptr<ProtoTable> table = root;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      if (table == nullptr) break;
      // Elements of a top-level array are listed as ".1.x"; the empty part names the root.
      if (parts[i].empty()) continue;
      std::int64_t number = 0;
      const char* end = parts[i].data() + parts[i].size();
      const auto [ptr, error] = std::from_chars(parts[i].data(), end, number);
      const bool isInteger = error == std::errc() && ptr == end && !parts[i].empty();
      table = isInteger ? table->GetTable(ProtoKey(number)) : table->GetTable(ProtoKey(parts[i]));
    }
    if (table == nullptr) throw std::runtime_error("Path '" + info.Path + "' no longer leads to a table");
    table->Set(parts.back(), Convert(info));
  }
  RefreshHead();
}

void ProtoModifier::RefreshHead() {
  m_blockedProtoInfos.clear();
  if (m_protoQueue.empty()) {
    m_blockedProtoName.clear();
    m_blockedProtoData.reset();
    return;
  }
  m_blockedProtoName = m_protoQueue.front().Name;
  m_blockedProtoData = m_protoQueue.front().Data;
  Flatten(m_blockedProtoData, "", 0);
}

void ProtoModifier::Flatten(const std::shared_ptr<ProtoTable>& table, const std::string& path,
                            int depth) {
  if (table == nullptr) return;
  // Script tables may refer to themselves; a request is never this deep.
  if (depth > kMaxFlattenDepth) {
    engine::Debug::LogWarning("[ProtoModifier] fields below '" + path + "' not listed: too deep");
    return;
  }
  if (table->Length() == 0) {
    for (ProtoTable::Field& field : table->Fields()) {
      const auto* key = std::get_if<std::string>(&field.key);
      if (key == nullptr) continue;
      const std::string fieldPath = path.empty() ? *key : path + "." + *key;
      if (field.table) {
        Flatten(field.table, fieldPath, depth + 1);
      } else {
        m_blockedProtoInfos.push_back(ProtoInfo{*key, std::move(field.text), field.type, fieldPath});
      }
    }
    return;
  }
  // Array part: only table elements are listed, with "{path}.{index}" (a leading dot at the root).
  for (const ProtoTable::Field& field : table->Fields()) {
    const auto* index = std::get_if<std::int64_t>(&field.key);
    if (index == nullptr || !field.table) continue;
    Flatten(field.table, path + "." + std::to_string(*index), depth + 1);
  }
}

}  // namespace vg::core
