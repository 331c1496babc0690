#pragma once
// Internals of the "protobuf.c" Lua module: the descriptor pool that load() fills, and the two
// directions between dynamic messages and Lua tables.
//
// Mapping: scalars to numbers, booleans and strings (bytes too); 64-bit integers to Lua
// integers (uint64 above the signed range wraps to negative, as it does on the wire); enums to
// integers (names accepted on encode); repeated fields to arrays; map fields to tables; nested
// messages to tables. On decode, repeated fields are always present (empty arrays), fields with
// presence only when set, and proto3 plain scalars always (their zero when absent).

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <memory>
#include <string_view>

struct lua_State;

namespace vg::scripting::protobuf_module {

// Deeper tables and messages are refused (bounds the C++ recursion on both directions).
inline constexpr int kMaxDepth = 100;

// One per Lua state, owned by a userdata with __gc: the loaded files and their message types.
class ProtoRegistry {
 public:
  ProtoRegistry();
  // Adds every file of a serialized FileDescriptorSet not yet known (files must come after their
  // dependencies, as protoc --include_imports writes them). Returns the number of files added.
  int Load(std::string_view descriptorSetBytes);
  // A new, empty message of that full type name; ModuleError when the type is unknown.
  std::unique_ptr<google::protobuf::Message> NewMessage(std::string_view typeName);

 private:
  google::protobuf::DescriptorPool m_Pool;
  google::protobuf::DynamicMessageFactory m_Factory;
};

// Fills `message` from the table at `index`.
void TableToMessage(lua_State* L, int index, google::protobuf::Message& message, int depth);
// Pushes the table of `message`.
void PushMessage(lua_State* L, const google::protobuf::Message& message, int depth);

}  // namespace vg::scripting::protobuf_module
