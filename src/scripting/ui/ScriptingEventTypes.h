#pragma once

namespace vg::scripting {

// Registers the engine's types (its UI components among them), then the fallback input module
// and its target marker, the window and page-swiper stand-ins, the Lua event forwarders and
// triggers and the protocol hold-back tool with the TypeRegistry, so scene data can name them.
// Call after core::RegisterCoreTypes; idempotent.
void RegisterScriptingEventTypes();

}  // namespace vg::scripting
