#pragma once
// Registration of the script-facing classes with the binding layer, one function per area.
// Each is idempotent (a class registered twice keeps its first registration).

namespace vg::scripting {

void BindEngineTypes();
void BindCoreTypes();
void BindScriptingObjects();
void BindNetTypes();
void BindProtoTypes();
void BindUiTypes();
void BindUiDisplayTypes();
void BindUiLayoutTypes();
// The window system (scripting/ui/ui_windows_lua.cpp), called by BindUiTypes.
void BindUiWindowTypes();
void BindUiFollowTypes();
void BindUiInputTypes();
// The inactivity listener and the extension operations (scripting/ui/ui_script_lua.cpp), after
// the engine classes they extend.
void BindUiScriptTypes();
// The keyboard height, the chat keyboard adaptation and drag and drop (scripting/ui/ui_keyboard_lua.cpp).
void BindUiKeyboardTypes();
// The lists' Lua-table data source and its items (scripting/ui/ui_lists_data_lua.cpp).
void BindUiListDataTypes();
// The grid list with a detail row and its items (scripting/ui/ui_lists_mix_lua.cpp).
void BindUiListMixTypes();
// The virtualised list layout groups (scripting/ui/ui_lists_groups_lua.cpp).
void BindUiListGroupTypes();
// The list item follower and the item rectangle functions (scripting/ui/ui_lists_follow_lua.cpp).
void BindUiListFollowTypes();
void BindEngineUiTypes();
// The UI mesh shapes and the object group (scripting/ui/ui_meshes_lua.cpp), after the graphics.
void BindUiMeshTypes();
void BindEngineTweenTypes();
void BindEngineSkeletonTypes();
void BindEngineCameraRigTypes();
void BindEngineTimelineTypes();
void BindEngineAudioTypes();
void BindEngineMathTypes();
void BindAssetTypes();
void BindWorldTypes();
// The world renderers and their sorting helpers (scripting/wrap/world_renderers_lua.cpp).
void BindWorldRendererTypes();
// The instanced quad sprite and the world sprite helpers (scripting/wrap/world_sprites_lua.cpp),
// after the world renderers (the fill directions join their table).
void BindWorldSpriteTypes();
// The world text renderer and its shadow and outline effects (wrap/world_text_lua.cpp).
void BindWorldTextTypes();
// String passing and script maths (scripting/wrap/script_helpers_lua.cpp), after the engine classes they
// extend.
void BindScriptHelperTypes();
// The home-base camera controller (scripting/wrap/world_cameras_lua.cpp).
void BindWorldCameraTypes();
// The orthographic views' glide and the camera methods that find it (wrap/world_ortho_cameras_lua.cpp),
// after the camera class they extend.
void BindWorldOrthoCameraTypes();
// The plane camera, its settings, the field-of-view adaptors and the swirl path
// (scripting/wrap/world_plane_camera_lua.cpp).
void BindWorldPlaneCameraTypes();
// The instanced lines, visibility culling and camera stack (scripting/wrap/world_lines_lua.cpp).
void BindWorldLineTypes();
// The sprite address parser, the sprite setters and the sprite frame animation
// (scripting/wrap/widgets_lua.cpp), after the components they extend.
void BindWidgetTypes();
void BindDeviceTypes();
// LuaHelper's objects and transforms families (wrap/helpers_lua.cpp), after BindDeviceTypes, which
// registers the class.
void BindHelperObjectTypes();
// LuaHelper's UI layout family (scripting/wrap/helper_layout_lua.cpp), after BindHelperObjectTypes.
void BindHelperLayoutTypes();
// LuaHelper's colours family (wrap/helper_colours_lua.cpp), after BindHelperObjectTypes.
void BindHelperColourTypes();
// LuaHelper's save-data family (scripting/wrap/helper_save_lua.cpp), after BindDeviceTypes
// registered the class.
void BindLuaHelperSaveTypes();
void BindDeviceInfoTypes();
void BindPreloadTypes();

// Lets the asset manager read the canvas type of a window component (which lives here).
void InstallCanvasTypeProbe();

}  // namespace vg::scripting
