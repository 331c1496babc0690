/*
 * Turns byte buffers into addresses that Lua scripts can hold, and turns such an address and a
 * length back into a string_view. PushLent records a buffer in the state's ledger and pushes its
 * address; AddressArgument later looks that address up with Find, which returns a shared owner
 * along with the bytes. The ledger holds weak references, so lending does not lengthen a buffer's
 * life. Slices bypass the ledger, since their userdata carries its own length and bytes.
 */
#include "scripting/modules/LentBuffers.h"

#include <lua.hpp>

#include <cstring>
#include <iterator>
#include <new>

#include "scripting/modules/LuaModuleGuard.h"

namespace vg::scripting::modules {
namespace {

constexpr const char* kLedgerKey = "vg.modules.lent";
constexpr const char* kLedgerMeta = "vg.modules.lent.meta";
constexpr const char* kSliceMeta = "vg.modules.slice";

// The registry's userdata. Its __gc frees the ledger; lookups that still arrive (from other
// finalizers during lua_close) are refused.
struct Ledger {
  std::unique_ptr<LentBuffers> buffers = std::make_unique<LentBuffers>();
};

int CollectLedger(lua_State* L) {
  // Resets the pointer instead of destroying the Ledger, so that Of can still find the userdata in
  // the registry afterwards and read null from it.
  static_cast<Ledger*>(lua_touserdata(L, 1))->buffers.reset();
  return 0;
}

Ledger* PushNewLedger(lua_State* L) {
  auto* ledger = new (lua_newuserdatauv(L, sizeof(Ledger), 0)) Ledger();
  // The __gc field must be set before lua_setmetatable, because Lua marks an object for
  // finalization only if the field is there at that moment.
  if (luaL_newmetatable(L, kLedgerMeta)) {
    lua_pushcfunction(L, CollectLedger);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_REGISTRYINDEX, kLedgerKey);
  return ledger;
}

// A slice: its length, then its bytes.
std::string_view SliceBytes(const void* slice) {
  std::size_t length = 0;
  std::memcpy(&length, slice, sizeof length);
  return {static_cast<const char*>(slice) + sizeof length, length};
}

std::string BadArgument(int index, const std::string& why) {
  return "bad argument #" + std::to_string(index) + " (" + why + ")";
}

}  // namespace

LentBuffers& LentBuffers::Of(lua_State* L) {
  EnsureStack(L, 4);
  Ledger* ledger = nullptr;
  if (lua_getfield(L, LUA_REGISTRYINDEX, kLedgerKey) == LUA_TUSERDATA) {
    ledger = static_cast<Ledger*>(luaL_testudata(L, -1, kLedgerMeta));
  }
  if (ledger == nullptr) {
    lua_pop(L, 1);
    ledger = PushNewLedger(L);
  }
  lua_pop(L, 1);
  if (ledger->buffers == nullptr) throw ModuleError("the Lua state is closing");
  return *ledger->buffers;
}

void LentBuffers::Lend(const LentBytes& bytes) {
  // Purging on each loan keeps freed buffers from piling up in the map.
  DropDead();
  m_Loans[reinterpret_cast<std::uintptr_t>(bytes->data())] = bytes;
}

void LentBuffers::DropDead() {
  for (auto it = m_Loans.begin(); it != m_Loans.end();) {
    it = it->second.expired() ? m_Loans.erase(it) : std::next(it);
  }
}

LentBuffers::Loan LentBuffers::Find(const void* data, std::size_t length) const {
  const auto address = reinterpret_cast<std::uintptr_t>(data);
  // Live buffers never overlap: the nearest live one starting at or before `data` is the only
  // one it can lie in. Buffers freed since the last loan are skipped.
  for (auto it = m_Loans.upper_bound(address); it != m_Loans.begin();) {
    --it;
    LentBytes owner = it->second.lock();
    if (owner == nullptr) continue;
    const std::uintptr_t end = it->first + owner->size();
    if (address > end) return {};
    const std::size_t available = end - address;
    if (length > available) return {Lookup::TooLong, nullptr, {}, available};
    const std::size_t offset = address - it->first;
    return {Lookup::Found, owner, std::string_view(*owner).substr(offset, length), available};
  }
  return {};
}

void OpenLentBuffers(lua_State* L) {
  LentBuffers::Of(L);
  EnsureStack(L, 2);
  // PushSlice looks this metatable up by name, so it must exist before the first slice is pushed;
  // IsAddressArgument refuses a userdata without it.
  luaL_newmetatable(L, kSliceMeta);
  lua_pushliteral(L, "slice");
  lua_setfield(L, -2, "__name");
  lua_pop(L, 1);
}

void PushLent(lua_State* L, const LentBytes& bytes) {
  // Of has reserved four stack slots and left them free, which covers the two pushes below. The
  // caller must keep its own reference to the bytes, or the address goes stale.
  LentBuffers::Of(L).Lend(bytes);
  lua_pushlightuserdata(L, const_cast<char*>(bytes->data()));
  lua_pushinteger(L, static_cast<lua_Integer>(bytes->size()));
}

void PushSlice(lua_State* L, std::string_view bytes) {
  const std::size_t length = bytes.size();
  auto* slice = static_cast<char*>(lua_newuserdatauv(L, sizeof length + length, 0));
  std::memcpy(slice, &length, sizeof length);
  // An empty view may have a null data pointer, which memcpy must not be given.
  if (length > 0) std::memcpy(slice + sizeof length, bytes.data(), length);
  luaL_setmetatable(L, kSliceMeta);
}

bool IsAddressArgument(lua_State* L, int index) {
  const int kind = lua_type(L, index);
  if (kind != LUA_TLIGHTUSERDATA && (kind != LUA_TUSERDATA || !luaL_testudata(L, index, kSliceMeta))) {
    return false;
  }
  // Only a number stored as an integer passes: 5.0 and "5" are refused. The index must be
  // positive, as the length is read from the slot after it.
  return lua_isinteger(L, index + 1);
}

std::string_view AddressArgument(lua_State* L, int index, LentBytes& owner) {
  if (!IsAddressArgument(L, index)) {
    throw ModuleError(BadArgument(index, std::string("buffer address and length expected, got ") +
                                             luaL_typename(L, index)));
  }
  const lua_Integer length = lua_tointeger(L, index + 1);
  // Checked before the cast, which would turn -1 into a huge size.
  if (length < 0) throw ModuleError(BadArgument(index + 1, "invalid length"));
  const auto wanted = static_cast<std::size_t>(length);
  if (lua_type(L, index) == LUA_TUSERDATA) {
    const std::string_view slice = SliceBytes(lua_touserdata(L, index));
    if (wanted > slice.size()) {
      throw ModuleError(BadArgument(index + 1, "length " + std::to_string(wanted) + " runs past the " +
                                                   std::to_string(slice.size()) + " bytes of the slice"));
    }
    // A slice is addressed only from its first byte, and owner stays as the caller passed it.
    return slice.substr(0, wanted);
  }
  LentBuffers::Loan loan = LentBuffers::Of(L).Find(lua_touserdata(L, index), wanted);
  switch (loan.result) {
    case LentBuffers::Lookup::Found:
      // Moving the shared_ptr leaves the string where it is, so loan.bytes still points into it.
      owner = std::move(loan.owner);
      return loan.bytes;
    case LentBuffers::Lookup::TooLong:
      throw ModuleError(BadArgument(index + 1, "length " + std::to_string(wanted) + " runs past the " +
                                                   std::to_string(loan.available) +
                                                   " bytes left in the buffer"));
    case LentBuffers::Lookup::Unknown:
      break;
  }
  throw ModuleError(BadArgument(index, "not a buffer handed out by a native module, or one since freed"));
}

}  // namespace vg::scripting::modules
