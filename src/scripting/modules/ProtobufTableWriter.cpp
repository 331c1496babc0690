// _wmessage_table: a writer filled from a Lua table in one call, as the wrapper's own loop
// would fill it call by call (its pairs over the message, ipairs over repeated fields, and the
// core call each value takes). Plain data only, and only what fills without an error: a table
// with a metatable (whose pairs or index could run code), a value the loop would refuse, a
// writer already written to or one not encoded directly are handed back with nothing written,
// for the wrapper's loop to fill (or to raise its error, with the place it comes from).

#include <lua.hpp>

#include <string>

#include "scripting/modules/LuaModuleGuard.h"
#include "scripting/modules/ProtobufCore.h"

namespace vg::scripting::protobuf_module {
namespace {

using FD = pb::FieldDescriptor;

// The walk met something only the wrapper's loop handles; nothing is kept.
struct LeftToWrapper {};

// How the wrapper writes a field, by the kind code it reads for it.
enum class Writes { Message, Text, Real, Bool, Integer };

Writes WritesOf(const FD& field) {
  switch (field.type()) {
    case FD::TYPE_MESSAGE:
    case FD::TYPE_GROUP: return Writes::Message;
    case FD::TYPE_ENUM:
    case FD::TYPE_STRING:
    case FD::TYPE_BYTES: return Writes::Text;
    case FD::TYPE_FLOAT:
    case FD::TYPE_DOUBLE: return Writes::Real;
    case FD::TYPE_BOOL: return Writes::Bool;
    default: return Writes::Integer;
  }
}

class TableWalk {
 public:
  TableWalk(lua_State* L, ProtoEnv& env, WireDraft& draft) : L(L), m_Env(env), m_Draft(draft) {}

  // Writes the table at `index` into `node`.
  void Message(WireDraft::Node node, int index, int depth) {
    if (lua_getmetatable(L, index) || !lua_checkstack(L, 6)) throw LeftToWrapper{};
    const TypePlan& plan = m_Draft.PlanOf(node);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
      const int value = lua_gettop(L);
      const FieldPlan* field = lua_type(L, value - 1) == LUA_TSTRING ? plan.ByName(KeyText(value - 1)) : nullptr;
      if (field == nullptr) throw LeftToWrapper{};
      if (field->repeated) {
        if (!lua_istable(L, value)) throw LeftToWrapper{};
        if (lua_getmetatable(L, value)) throw LeftToWrapper{};
        for (lua_Integer i = 1; lua_rawgeti(L, value, i) != LUA_TNIL; ++i) {
          Value(node, *field, lua_gettop(L), depth);
          lua_pop(L, 1);
        }
        lua_pop(L, 1);
      } else {
        Value(node, *field, value, depth);
      }
      lua_pop(L, 1);
    }
  }

 private:
  std::string_view KeyText(int index) {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return {text, length};
  }

  void Value(WireDraft::Node node, const FieldPlan& field, int value, int depth) {
    const FD& fd = *field.field;
    switch (WritesOf(fd)) {
      case Writes::Message: {
        if (!lua_istable(L, value)) throw LeftToWrapper{};
        if (depth + 1 > kMaxDepth) throw LeftToWrapper{};
        const WireDraft::Node child = m_Draft.Child(node, field, m_Env.Plan(*fd.message_type()));
        Message(child, value, depth + 1);
        return;
      }
      case Writes::Text:
        Text(node, field, value);
        return;
      case Writes::Real: {
        int isNumber = 0;
        const lua_Number v = lua_tonumberx(L, value, &isNumber);
        if (!isNumber) throw LeftToWrapper{};
        DraftReal(m_Draft, node, field, v);
        return;
      }
      case Writes::Bool:
        DraftInteger(m_Draft, node, field, lua_toboolean(L, value) ? 1 : 0);
        return;
      case Writes::Integer:
        DraftInteger(m_Draft, node, field, LooseInteger(L, value));
        return;
    }
  }

  void Text(WireDraft::Node node, const FieldPlan& field, int value) {
    const FD& fd = *field.field;
    const int kind = lua_type(L, value);
    if (kind != LUA_TSTRING && kind != LUA_TNUMBER) throw LeftToWrapper{};
    if (fd.cpp_type() == FD::CPPTYPE_ENUM) {
      const pb::EnumValueDescriptor* named =
          kind == LUA_TSTRING ? fd.enum_type()->FindValueByName(lua_tostring(L, value)) : nullptr;
      if (named == nullptr) throw LeftToWrapper{};
      DraftEnum(m_Draft, node, field, *named);
      return;
    }
    lua_pushvalue(L, value);  // numbers convert in place: an argument copy
    std::size_t length = 0;
    const char* data = lua_tolstring(L, -1, &length);
    const std::string_view text(data, length);
    if (fd.type() == FD::TYPE_STRING && fd.file()->syntax() == pb::FileDescriptor::SYNTAX_PROTO3 &&
        !IsValidUtf8(text)) {
      throw LeftToWrapper{};
    }
    DraftText(m_Draft, node, field, text);
    lua_pop(L, 1);
  }

  lua_State* L;
  ProtoEnv& m_Env;
  WireDraft& m_Draft;
};

// _wmessage_table(w, t) -> filled: false, with nothing written, when the wrapper's loop is to
// fill the writer instead.
int WriterTable(lua_State* L) {
  const WriterHandle& writer = Handle<WriterHandle>(L, 1, HandleKind::Writer);
  if (writer.ownedDraft == nullptr || !writer.ownedDraft->Empty() || !lua_istable(L, 2)) {
    lua_pushboolean(L, 0);
    return 1;
  }
  // The walk converts numbers to text, and an allocation may run a finalizer that frees the
  // writer: it works on copies, and finds the writer again afterwards.
  const std::shared_ptr<ProtoEnv> env = writer.env;
  auto draft = std::make_unique<WireDraft>(writer.draft->PlanOf(WireDraft::kRoot));
  const int depth = writer.depth;
  const int top = lua_gettop(L);
  bool filled = true;
  try {
    TableWalk(L, *env, *draft).Message(WireDraft::kRoot, 2, depth);
  } catch (const LeftToWrapper&) {
    filled = false;
  }
  lua_settop(L, top);
  if (filled) {
    WriterHandle& still = Handle<WriterHandle>(L, 1, HandleKind::Writer);
    still.ownedDraft = std::move(draft);
    still.draft = still.ownedDraft.get();
  }
  lua_pushboolean(L, filled);
  return 1;
}

}  // namespace

extern const LuaFunction kTableWriterFunctions[] = {
    {"_wmessage_table", Guarded<"protobuf.c._wmessage_table", WriterTable>},
    {nullptr, nullptr},
};

}  // namespace vg::scripting::protobuf_module
