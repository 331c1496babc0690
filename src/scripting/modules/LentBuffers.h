#pragma once
// Bytes the native modules lend to scripts by address. A script may get a buffer as a light
// userdata and a length (protobuf.c's _wmessage_buffer) and pass both straight back to a reader
// (_decode, _rmessage_new, _pattern_unpack, rapidjson.decode). An address from a script is never
// trusted: each buffer lent out is recorded in its state's ledger, and a pointer is taken back
// only when it lies in bytes lent out that are still alive, with a length that stays inside them.
// A buffer whose owner has freed or replaced it, and any other pointer, is refused.
//
// A lent buffer is immutable: its owner makes a new one instead of writing over it, and a reader
// holds the buffer while it reads, so a script that frees the owner mid-read changes nothing.
//
// Slices (the sub-messages _pattern_unpack hands out) are full userdata holding a copy of their
// bytes: they stay valid for as long as a script keeps them.
//
// The ledger is one per lua_State: a userdata in the registry, made when the first native module
// opens and emptied when the state closes.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct lua_State;

namespace vg::scripting::modules {

using LentBytes = std::shared_ptr<const std::string>;

class LentBuffers {
 public:
  // The ledger of L's state (made when missing). ModuleError once the state is closing.
  static LentBuffers& Of(lua_State* L);

  // Records `bytes` as lent while they live.
  void Lend(const LentBytes& bytes);

  enum class Lookup { Found, Unknown, TooLong };
  struct Loan {
    Lookup result = Lookup::Unknown;
    LentBytes owner;             // the buffer [data, data + length) lies in, when found
    std::string_view bytes;      // [data, data + length), when found
    std::size_t available = 0;   // the bytes from `data` to the end of its buffer, when too long
  };
  // Where [data, data + length) lies among the live buffers lent out.
  Loan Find(const void* data, std::size_t length) const;

 private:
  void DropDead();

  std::map<std::uintptr_t, std::weak_ptr<const std::string>> m_Loans;  // by start address
};

// Creates the ledger and the slice metatable of L's state; the native modules' openers call it.
void OpenLentBuffers(lua_State* L);

// Lends `bytes` and pushes them as a light userdata and their length (2 values).
void PushLent(lua_State* L, const LentBytes& bytes);

// Pushes a slice holding a copy of `bytes` (1 value).
void PushSlice(lua_State* L, std::string_view bytes);

// Whether `index` holds an address (a light userdata or a slice) and `index + 1` an integer.
bool IsAddressArgument(lua_State* L, int index);

// The bytes of the address at `index` and the length at `index + 1`. `owner` keeps a lent
// buffer alive for as long as the caller reads (a slice is kept by the stack slot it is in).
// ModuleError "bad argument #..." for a negative length, an address the modules did not lend or
// that has been freed, and a length that runs past the end of the buffer.
std::string_view AddressArgument(lua_State* L, int index, LentBytes& owner);

}  // namespace vg::scripting::modules
