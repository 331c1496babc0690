#pragma once
// Internals of the "protobuf.c" Lua module: the core that a protobuf Lua wrapper drives.
//
// Every object a script holds (environment, writer, reader, pattern) lives in the module's
// HandleTable and is handed to Lua as a light userdata whose value is its id, never its address:
// a stale or forged handle is refused on use instead of being dereferenced. Ids are not reused.
// Writers, readers and patterns keep their environment's descriptor pool alive, so the order in
// which a script frees them does not matter. Child writers and readers belong to their parent
// and are freed with it.
//
// Bytes go out by address only as buffers lent through the state's ledger (LentBuffers.h): the
// readers take back a pointer and length only within a buffer still lent out, never a raw
// address. Sub-messages that _pattern_unpack hands out are slices holding their own bytes.
//
// A body never keeps a reference into a handle across an allocation: an allocation may run a
// finalizer (a gc object's) that frees the handle. It copies what it needs, the environment
// included, first.
//
// Calling sequence of a wrapper: _env_new, _gc(env), _env_register(env, set), then per message
// _wmessage_new ... _wmessage_buffer ... _wmessage_delete to encode, _decode to decode (with the
// metatable of _lazy_meta for sub-messages decoded on first use), and _rmessage_new(env, type, "")
// (handed to _add_rmessage) to read defaults.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scripting/modules/LentBuffers.h"
#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/ProtobufDraft.h"
#include "scripting/modules/ProtobufPlan.h"

struct lua_State;

namespace vg::scripting::protobuf_module {

namespace pb = google::protobuf;

// Writers nest no deeper than this (bounds libprotobuf's recursive serializer); the parser's
// own recursion limit (100) bounds the other direction.
inline constexpr int kMaxDepth = 100;
// Largest message or descriptor set taken in: the wire format counts in 32-bit signed sizes.
inline constexpr std::size_t kMaxMessageBytes = 0x7fffffff;

using HandleId = std::uintptr_t;

// One descriptor pool with its dynamic-message factory; descriptor.proto's types are in it from
// the start.
class ProtoEnv {
 public:
  ProtoEnv();
  ProtoEnv(const ProtoEnv&) = delete;
  ProtoEnv& operator=(const ProtoEnv&) = delete;

  // Adds every file of a serialized FileDescriptorSet whose name is not yet known, in any order
  // within the set. Returns false with the reason in LastError() when the set cannot be read, is
  // empty, or a file cannot be built (earlier files of the set stay registered).
  bool Register(std::string_view descriptorSetBytes);

  const pb::Descriptor* FindMessage(std::string_view fullName) const;
  const pb::EnumDescriptor* FindEnum(std::string_view fullName) const;
  // A field of `type` by name, or an extension of `type` by its full name; nullptr when neither.
  const pb::FieldDescriptor* FindField(const pb::Descriptor& type, std::string_view name) const;
  // A field of `type` by number, extensions included.
  const pb::FieldDescriptor* FindFieldByNumber(const pb::Descriptor& type, int number) const;
  // The shared empty message of `type`.
  const pb::Message& Prototype(const pb::Descriptor& type);
  std::unique_ptr<pb::Message> NewMessage(const pb::Descriptor& type);
  // The prepared plan of `type`, made on first use.
  const TypePlan& Plan(const pb::Descriptor& type) { return m_Plans.Of(type); }
  TypePlans& Plans() { return m_Plans; }

  void SetLastError(std::string text) { m_LastError = std::move(text); }
  // The last error, then cleared.
  std::string TakeLastError() { return std::exchange(m_LastError, std::string()); }

 private:
  pb::DescriptorPool m_Pool;
  pb::DynamicMessageFactory m_Factory;
  std::string m_LastError;
  TypePlans m_Plans;
  // Message types found by name. A registration only adds types, so names found stay valid;
  // names not found are not kept.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  mutable std::unordered_map<std::string, const pb::Descriptor*, NameHash, std::equal_to<>> m_MessagesByName;
};

// The code _env_type reports for a field: 1 int32/sint32, 2 float/double, 3 bool, 4 enum,
// 5 string, 6 message, 7 fixed64/sfixed64, 8 fixed32/sfixed32, 9 bytes, 10 int64/sint64,
// 11 uint32/uint64, plus 128 when repeated.
int TypeCode(const pb::FieldDescriptor& field);

enum class HandleKind { Env, Writer, Reader, Pattern };

class HandleObject {
 public:
  explicit HandleObject(HandleKind kind) : kind(kind) {}
  virtual ~HandleObject() = default;
  const HandleKind kind;
  std::vector<HandleId> children;  // freed with this object
};

class EnvHandle final : public HandleObject {
 public:
  EnvHandle() : HandleObject(HandleKind::Env), env(std::make_shared<ProtoEnv>()) {}
  std::shared_ptr<ProtoEnv> env;
};

// A writer keeps its values in a draft when its type is encoded directly (TypePlans), or else
// in a dynamic message.
class WriterHandle final : public HandleObject {
 public:
  WriterHandle(std::shared_ptr<ProtoEnv> env, std::unique_ptr<pb::Message> root)
      : HandleObject(HandleKind::Writer), env(std::move(env)), owned(std::move(root)),
        message(owned.get()) {}
  WriterHandle(std::shared_ptr<ProtoEnv> env, pb::Message* child, int depth)
      : HandleObject(HandleKind::Writer), env(std::move(env)), message(child), depth(depth) {}
  WriterHandle(std::shared_ptr<ProtoEnv> env, std::unique_ptr<WireDraft> root)
      : HandleObject(HandleKind::Writer), env(std::move(env)), ownedDraft(std::move(root)),
        draft(ownedDraft.get()) {}
  WriterHandle(std::shared_ptr<ProtoEnv> env, WireDraft* draft, WireDraft::Node node, int depth)
      : HandleObject(HandleKind::Writer), env(std::move(env)), draft(draft), node(node),
        depth(depth) {}
  const pb::Descriptor& Type() const { return draft ? draft->PlanOf(node).Type() : *message->GetDescriptor(); }
  std::shared_ptr<ProtoEnv> env;
  std::unique_ptr<pb::Message> owned;  // null for a child, whose message its parent owns
  pb::Message* message = nullptr;
  std::unique_ptr<WireDraft> ownedDraft;  // null for a child, whose draft its root owns
  WireDraft* draft = nullptr;
  WireDraft::Node node = WireDraft::kRoot;
  int depth = 0;
  // The bytes last serialized, lent out by _wmessage_buffer: made anew by each serialization,
  // so that bytes lent out are never written over.
  modules::LentBytes buffer;
};

class ReaderHandle final : public HandleObject {
 public:
  ReaderHandle(std::shared_ptr<ProtoEnv> env, std::unique_ptr<pb::Message> owned)
      : HandleObject(HandleKind::Reader), env(std::move(env)), owned(std::move(owned)),
        message(this->owned.get()) {}
  ReaderHandle(std::shared_ptr<ProtoEnv> env, const pb::Message* child)
      : HandleObject(HandleKind::Reader), env(std::move(env)), message(child) {}
  std::shared_ptr<ProtoEnv> env;
  std::unique_ptr<pb::Message> owned;
  const pb::Message* message;
  // The child reader already handed out per (field, index), so reading again adds no handle.
  std::map<std::pair<const pb::FieldDescriptor*, int>, HandleId> childOf;
};

class PatternHandle final : public HandleObject {
 public:
  PatternHandle(std::shared_ptr<ProtoEnv> env, const pb::Descriptor* type,
                std::vector<const pb::FieldDescriptor*> fields)
      : HandleObject(HandleKind::Pattern), env(std::move(env)), type(type),
        fields(std::move(fields)) {}
  std::shared_ptr<ProtoEnv> env;
  const pb::Descriptor* type;
  std::vector<const pb::FieldDescriptor*> fields;
};

class HandleTable {
 public:
  HandleId Add(std::unique_ptr<HandleObject> object);
  // The live object of that id and kind, or nullptr.
  HandleObject* Find(HandleId id, HandleKind kind) const;
  // Frees the object and everything it owns; unknown ids are ignored.
  void Free(HandleId id);
  void Clear() { m_Objects.clear(); }

 private:
  std::unordered_map<HandleId, std::unique_ptr<HandleObject>> m_Objects;
  HandleId m_Next = 1;
};

// The module's state, in the full userdata that every function has as upvalue 1.
// Its __gc frees the table and marks the state closed; calls that still arrive (from other
// finalizers during lua_close) are refused.
struct ModuleState {
  std::unique_ptr<HandleTable> handles = std::make_unique<HandleTable>();
  bool closed = false;
};

// The Lua functions of the module, by area (each list ends with {nullptr, nullptr}).
struct LuaFunction {
  const char* name;
  int (*function)(lua_State* L);
};
extern const LuaFunction kEnvFunctions[];
extern const LuaFunction kWriterFunctions[];
extern const LuaFunction kReaderFunctions[];
extern const LuaFunction kPatternFunctions[];
extern const LuaFunction kTableWriterFunctions[];
extern const LuaFunction kDecodeFunctions[];

// A module function that runs guarded under its own name ("protobuf.c._env_new: <error>").
template <std::size_t N>
struct FixedName {
  constexpr FixedName(const char (&name)[N]) { std::copy_n(name, N, text); }
  char text[N];
};
template <FixedName Name, modules::ModuleBody Body>
int Guarded(lua_State* L) {
  return modules::RunGuarded(L, Name.text, Body);
}

// Argument helpers shared by the areas; they throw modules::ModuleError.
ModuleState& StateOf(lua_State* L);
// The handle at `index`: "userdata N is nil" when it is not a light userdata, a clear error
// when it names no live object of that kind.
HandleObject& HandleArgument(lua_State* L, int index, HandleKind kind);
template <class T>
T& Handle(lua_State* L, int index, HandleKind kind) {
  return static_cast<T&>(HandleArgument(L, index, kind));
}
void PushHandle(lua_State* L, HandleId id);
// Bytes given as a string at `index`, or as an address the modules handed out (a lent buffer or
// a slice) at `index` and a length after it. `owner` keeps lent bytes alive while they are read.
std::string_view BufferArgument(lua_State* L, int index, modules::LentBytes& owner);
// _wmessage_delete(w), _rmessage_delete(r), _pattern_delete(p): frees the object of that kind
// with everything it owns; nil and handles already freed are ignored.
int DeleteHandle(lua_State* L, HandleKind kind);
template <HandleKind Kind>
int Delete(lua_State* L) {
  return DeleteHandle(L, Kind);
}
// The integer of a Lua value as _wmessage_int takes it: integers whole, floats truncated toward
// zero (saturated at the int64 range, NaN as 0), numeric strings converted, anything else 0.
std::int64_t LooseInteger(lua_State* L, int index);

// A plain proto2 optional field set to its default is left out, as if never given. Fields with
// explicit presence in proto3 and members of a oneof keep the value: there it carries meaning.
bool LeftOutAsDefault(const pb::FieldDescriptor& field, bool isDefault);

// Values of _wmessage_int, _wmessage_real and _wmessage_string as a draft keeps them (for the
// field kinds each takes), with the default left out as LeftOutAsDefault says.
void DraftInteger(WireDraft& draft, WireDraft::Node node, const FieldPlan& field, std::int64_t value);
void DraftReal(WireDraft& draft, WireDraft::Node node, const FieldPlan& field, double value);
void DraftEnum(WireDraft& draft, WireDraft::Node node, const FieldPlan& field,
               const pb::EnumValueDescriptor& value);
void DraftText(WireDraft& draft, WireDraft::Node node, const FieldPlan& field, std::string_view text);

// Checks a proto3 string field's text (the peer's parser refuses invalid UTF-8).
bool IsValidUtf8(std::string_view text);

}  // namespace vg::scripting::protobuf_module
