// The environment: a descriptor pool filled from serialized descriptor sets, and the handle
// table that every script-held object lives in.

#include <google/protobuf/descriptor.pb.h>

#include <algorithm>

#include "scripting/modules/ProtobufCore.h"

namespace vg::scripting::protobuf_module {
namespace {

using FD = pb::FieldDescriptor;

// Keeps the first error of a file build for the error text.
class FirstErrorCollector final : public pb::DescriptorPool::ErrorCollector {
 public:
  void AddError(const std::string& filename, const std::string& element, const pb::Message*,
                ErrorLocation, const std::string& message) override {
    if (first.empty()) first = filename + ": " + (element.empty() ? "" : element + ": ") + message;
  }
  std::string first;
};

}  // namespace

ProtoEnv::ProtoEnv() : m_Factory(&m_Pool) {
  // A descriptor set must decode as a message without registering descriptor.proto itself.
  pb::FileDescriptorProto descriptorProto;
  pb::FileDescriptorSet::descriptor()->file()->CopyTo(&descriptorProto);
  m_Pool.BuildFile(descriptorProto);
}

bool ProtoEnv::Register(std::string_view bytes) {
  pb::FileDescriptorSet set;
  if (bytes.size() > kMaxMessageBytes ||
      !set.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    m_LastError = "register fail: cannot read the descriptor set";
    return false;
  }
  if (set.file_size() == 0) {
    m_LastError = "register fail: empty descriptor set";
    return false;
  }
  // Files may come in any order: build those whose dependencies are known until none is left.
  std::vector<const pb::FileDescriptorProto*> pending;
  for (const pb::FileDescriptorProto& file : set.file()) {
    if (m_Pool.FindFileByName(file.name()) == nullptr) pending.push_back(&file);
  }
  while (!pending.empty()) {
    const auto ready = std::find_if(pending.begin(), pending.end(), [this](const auto* file) {
      return std::all_of(file->dependency().begin(), file->dependency().end(),
                         [this](const std::string& name) {
                           return m_Pool.FindFileByName(name) != nullptr;
                         });
    });
    if (ready == pending.end()) {
      const pb::FileDescriptorProto& file = *pending.front();
      std::string missing;
      for (const std::string& name : file.dependency()) {
        if (m_Pool.FindFileByName(name) == nullptr) missing += (missing.empty() ? "" : ", ") + name;
      }
      m_LastError = "register fail: dependency error: " + file.name() + " needs " + missing;
      return false;
    }
    FirstErrorCollector errors;
    if (m_Pool.BuildFileCollectingErrors(**ready, &errors) == nullptr) {
      m_LastError = "register fail: " + (errors.first.empty() ? (*ready)->name() : errors.first);
      return false;
    }
    pending.erase(ready);
  }
  return true;
}

const pb::Descriptor* ProtoEnv::FindMessage(std::string_view fullName) const {
  if (const auto known = m_MessagesByName.find(fullName); known != m_MessagesByName.end()) {
    return known->second;
  }
  std::string name(fullName);
  const pb::Descriptor* type = m_Pool.FindMessageTypeByName(name);
  if (type != nullptr) m_MessagesByName.emplace(std::move(name), type);
  return type;
}

const pb::EnumDescriptor* ProtoEnv::FindEnum(std::string_view fullName) const {
  return m_Pool.FindEnumTypeByName(std::string(fullName));
}

const FD* ProtoEnv::FindField(const pb::Descriptor& type, std::string_view name) const {
  const std::string key(name);
  if (const FD* field = type.FindFieldByName(key)) return field;
  if (key.find('.') == std::string::npos) return nullptr;
  const FD* extension = m_Pool.FindExtensionByName(key);
  return extension != nullptr && extension->containing_type() == &type ? extension : nullptr;
}

const FD* ProtoEnv::FindFieldByNumber(const pb::Descriptor& type, int number) const {
  if (const FD* field = type.FindFieldByNumber(number)) return field;
  if (type.extension_range_count() == 0) return nullptr;
  return m_Pool.FindExtensionByNumber(&type, number);
}

const pb::Message& ProtoEnv::Prototype(const pb::Descriptor& type) {
  return *m_Factory.GetPrototype(&type);
}

std::unique_ptr<pb::Message> ProtoEnv::NewMessage(const pb::Descriptor& type) {
  return std::unique_ptr<pb::Message>(Prototype(type).New());
}

int TypeCode(const FD& field) {
  int code = 0;
  switch (field.type()) {
    case FD::TYPE_INT32:
    case FD::TYPE_SINT32: code = 1; break;
    case FD::TYPE_FLOAT:
    case FD::TYPE_DOUBLE: code = 2; break;
    case FD::TYPE_BOOL: code = 3; break;
    case FD::TYPE_ENUM: code = 4; break;
    case FD::TYPE_STRING: code = 5; break;
    case FD::TYPE_MESSAGE:
    case FD::TYPE_GROUP: code = 6; break;
    case FD::TYPE_FIXED64:
    case FD::TYPE_SFIXED64: code = 7; break;
    case FD::TYPE_FIXED32:
    case FD::TYPE_SFIXED32: code = 8; break;
    case FD::TYPE_BYTES: code = 9; break;
    case FD::TYPE_INT64:
    case FD::TYPE_SINT64: code = 10; break;
    case FD::TYPE_UINT32:
    case FD::TYPE_UINT64: code = 11; break;
  }
  return field.is_repeated() ? code + 128 : code;
}

HandleId HandleTable::Add(std::unique_ptr<HandleObject> object) {
  const HandleId id = m_Next++;
  m_Objects.emplace(id, std::move(object));
  return id;
}

HandleObject* HandleTable::Find(HandleId id, HandleKind kind) const {
  const auto found = m_Objects.find(id);
  return found != m_Objects.end() && found->second->kind == kind ? found->second.get() : nullptr;
}

void HandleTable::Free(HandleId id) {
  // Children first (an explicit list, so deep trees need no recursion); a parent's messages
  // outlive the children that point into them.
  std::vector<HandleId> order{id};
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto found = m_Objects.find(order[i]);
    if (found == m_Objects.end()) continue;
    order.insert(order.end(), found->second->children.begin(), found->second->children.end());
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) m_Objects.erase(*it);
}

}  // namespace vg::scripting::protobuf_module
