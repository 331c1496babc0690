/*
 * Wires the scripting layer into the engine in one pass: process resets, then the types and fields
 * the engine's registry can reach, then the classes scripts see, and last the hooks through which
 * lower libraries call up into Lua. The hooks are plain lambdas without captures that go through
 * LuaManager at each call, so they hold no pointer to a runtime that may be replaced.
 */
#include "scripting/ScriptingTypes.h"

#include "core/messaging/ScriptMessenger.h"
#include "core/startup/StartupBase.h"
#include "engine/log/ProcessReset.h"
#include "engine/memory/MemoryCounters.h"
#include "engine/object/TypeRegistry.h"
#include "net/NetHandlerLoopPhase.h"
#include "scripting/binding/LuaState.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/lua/LuaStartup.h"
#include "scripting/lua/LuaSystem.h"
#include "scripting/obfuscation/LuaObfuscator.h"
#include "scripting/objects/LuaBehaviour.h"
#include "scripting/objects/UIExpansion.h"
#include "scripting/preload/PreloadConfigs.h"
#include "scripting/ui/ScriptingEventTypes.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

void RegisterScriptingTypes() {
  engine::RegisterProcessReset("LuaManager", &LuaManager::ClearStateWithoutRuntime);
  // After the Lua host: closing its states removes their handlers from the connection's events.
  engine::RegisterProcessReset("NetHandler", &net::NetHandlerHost::ResetProcessHandler);
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  // The registry knows fields by these strings, so renaming a C++ member does not rename the
  // field.
  types.Register<LuaStartup, core::SystemStartup>("LuaStartup")
      .Attribute(core::StartupAttribute{10, false})
      .Field("m_TickInterval", &LuaStartup::m_TickInterval)
      .Field("m_LuaEncrypt", &LuaStartup::m_LuaEncrypt);
  types.Register<LuaSystem, core::SystemBase>("LuaSystem");
  types.Register<UIExpansion, engine::Component>("UIExpansion").Field("_luaBindPath", &UIExpansion::_luaBindPath);
  types.Register<LuaBehaviour, engine::Behaviour>("LuaBehaviour").Field("m_LuaScript", &LuaBehaviour::m_LuaScript);
  types.Register<LuaObfuscatorSettings, engine::DataObject>("LuaObfuscatorSettings")
      .Field("m_Key", &LuaObfuscatorSettings::m_Key);
  RegisterScriptingEventTypes();

  // The order of the calls below counts. ClassRegistry::Add looks a base class up while the
  // derived class is being added and stores a null base when it finds none; the derived class
  // would then have depth 0 and lack the inherited members. A new Bind call therefore belongs
  // after the one that adds its base.
  BindEngineTypes();
  BindCoreTypes();
  BindScriptingObjects();
  BindNetTypes();
  BindProtoTypes();
  BindUiTypes();
  BindUiDisplayTypes();
  BindUiLayoutTypes();
  BindUiFollowTypes();
  BindUiKeyboardTypes();
  BindUiListDataTypes();
  BindUiListGroupTypes();
  BindUiListFollowTypes();
  BindEngineUiTypes();
  BindUiMeshTypes();
  BindUiInputTypes();  // after the scroll view it extends
  BindUiListMixTypes();
  BindEngineTweenTypes();
  BindEngineSkeletonTypes();
  BindEngineCameraRigTypes();
  BindEngineTimelineTypes();
  BindEngineAudioTypes();
  BindEngineMathTypes();
  BindAssetTypes();
  BindWorldTypes();
  BindWorldRendererTypes();
  BindWorldSpriteTypes();
  BindWorldTextTypes();
  BindWorldCameraTypes();
  BindWorldOrthoCameraTypes();
  BindWorldPlaneCameraTypes();
  BindWorldLineTypes();
  BindWidgetTypes();
  BindDeviceTypes();
  BindHelperObjectTypes();
  BindHelperLayoutTypes();
  BindHelperColourTypes();
  BindLuaHelperSaveTypes();
  BindDeviceInfoTypes();
  BindPreloadTypes();
  BindUiScriptTypes();
  BindScriptHelperTypes();
  InstallCanvasTypeProbe();

  // The script heap of the memory statistics is the current Lua runtime's (Lua reports one
  // figure, so used and total are the same).
  engine::MemoryCounters::SetScriptHeapProvider([] {
    engine::MemoryCounters::ScriptHeap heap;
    LuaSystem* system = LuaManager::CurrentLuaSystem();
    // With no current system, or a system without an environment, the heap is returned as it was
    // constructed.
    if (LuaState* env = system ? system->luaEnv() : nullptr) {
      // Multiplied as a floating-point number before the cast, so part kilobytes count: 1.5 KB
      // gives 1536 bytes.
      heap.usedBytes = heap.heapBytes = static_cast<std::int64_t>(env->MemoryKB() * 1024.0);
    }
    return heap;
  });

  // Messages of the libraries below the scripting layer reach Event.dispatch.
  core::ScriptMessenger::SetDispatcher([](std::string_view message, engine::Object* argument) {
    // A message without an object takes the overload without an argument instead of passing a null
    // one on.
    if (argument != nullptr) {
      LuaManager::DispatchMessage(message, argument);
    } else {
      LuaManager::DispatchMessage(message);
    }
  });

  // The preload store is the script source from the moment it exists.
  PreloadConfigs::Instance();
}

}  // namespace vg::scripting
