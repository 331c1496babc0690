#pragma once

namespace vg::scripting {

// Registers the UI event components (the engine's button, input field, event system, canvas and
// rectangle, the window and page-swiper stand-ins, the Lua event forwarders and triggers) and the
// protocol hold-back tool with the TypeRegistry, so scene data can name them. Call after
// core::RegisterCoreTypes; idempotent.
void RegisterScriptingEventTypes();

}  // namespace vg::scripting
