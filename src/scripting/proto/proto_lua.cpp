// Script-facing members of the protocol hold-back tool. The scripts hand over the request's Lua
// table itself, so Send writes the edits into the very table they go on to encode.
#include "core/proto/ProtoModifier.h"
#include "scripting/binding/Lua.h"
#include "scripting/proto/LuaProtoTable.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using core::ProtoModifier;

ProtoModifier* Instance() { return ProtoModifier::Instance(); }
void SetInstance(ProtoModifier* instance) { ProtoModifier::SetInstance(instance); }

bool IsEnabled(const ProtoModifier* self) { return self->Enabled; }
void SetEnabled(ProtoModifier* self, bool enabled) { self->Enabled = enabled; }

void AddToQueue(ProtoModifier* self, const std::string& protoName, const LuaTable& rawData, int index) {
  self->AddToQueue(protoName, LuaProtoTable::Wrap(rawData), index);
}
}  // namespace

void BindProtoTypes() {
  BindClass<ProtoModifier, engine::Behaviour>("ProtoModifier")
      .Static<&Instance>("Instance")
      .Static<&SetInstance>("SetInstance")
      .Property<&IsEnabled, &SetEnabled>("Enabled")
      .Method<&ProtoModifier::IsProtoNeedBlock>("IsProtoNeedBlock")
      .Method<&AddToQueue>("AddToQueue")
      .Method<&ProtoModifier::ClearAll>("ClearAll")
      .Method<&ProtoModifier::Send>("Send");
}

}  // namespace vg::scripting
