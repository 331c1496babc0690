/*
 * Builds a descriptor pool at run time from serialized FileDescriptorSet bytes and creates
 * messages of the types it holds. Load fills the pool; NewMessage looks a type up there and makes
 * a new message from the factory's prototype, so the file declaring a type has to be loaded first.
 * Failures surface as ModuleError.
 */
#include <google/protobuf/descriptor.pb.h>

#include <string>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/ProtobufCodec.h"

namespace vg::scripting::protobuf_module {
namespace {

namespace pb = google::protobuf;
using modules::ModuleError;

// Keeps the first error of a file build for the Lua error text.
class FirstErrorCollector final : public pb::DescriptorPool::ErrorCollector {
 public:
  void AddError(const std::string& filename, const std::string& element, const pb::Message*,
                ErrorLocation, const std::string& message) override {
    if (first.empty()) first = filename + ": " + (element.empty() ? "" : element + ": ") + message;
  }
  std::string first;
};

}  // namespace

ProtoRegistry::ProtoRegistry() : m_Factory(&m_Pool) {}

int ProtoRegistry::Load(std::string_view bytes) {
  // ParseFromArray takes its length as an int, so a larger size could not be passed on unchanged.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    throw ModuleError("descriptor set too large");
  }
  pb::FileDescriptorSet set;
  if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    throw ModuleError("invalid FileDescriptorSet bytes");
  }
  int added = 0;
  // Imports resolve against files already in the pool, so a file has to follow those it imports. A
  // name already loaded is skipped without comparing contents.
  for (const pb::FileDescriptorProto& file : set.file()) {
    if (m_Pool.FindFileByName(file.name()) != nullptr) continue;
    FirstErrorCollector errors;
    if (m_Pool.BuildFileCollectingErrors(file, &errors) == nullptr) {
      throw ModuleError("cannot load " + file.name() + ": " +
                        (errors.first.empty() ? "invalid file" : errors.first));
    }
    ++added;
  }
  return added;
}

std::unique_ptr<pb::Message> ProtoRegistry::NewMessage(std::string_view typeName) {
  const pb::Descriptor* type = m_Pool.FindMessageTypeByName(std::string(typeName));
  if (type == nullptr) throw ModuleError("unknown message type '" + std::string(typeName) + "'");
  const pb::Message* prototype = m_Factory.GetPrototype(type);
  if (prototype == nullptr) throw ModuleError("no prototype for '" + std::string(typeName) + "'");
  // The caller owns the new message, while the prototype stays with the factory, which must
  // outlive both.
  return std::unique_ptr<pb::Message>(prototype->New());
}

}  // namespace vg::scripting::protobuf_module
