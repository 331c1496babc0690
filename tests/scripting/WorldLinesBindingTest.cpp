// The instanced lines, visibility culling, culling mask and camera stack from a Lua script.
#include "ScriptingTest.h"

#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRecorder.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "worldrender/cameras/CameraAttachments.h"
#include "worldrender/cameras/CullingMaskManager.h"
#include "worldrender/lines/InstancingLineManager.h"
#include "worldrender/sprites/VisibilityLOD.h"

namespace vg::test {
namespace {

class WorldLinesBindingTest : public ScriptingTest {};

TEST_F(WorldLinesBindingTest, ScriptsBuildLinesTestVisibilityAndStackCameras) {
  engine::Random::InitState(5);
  engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create("Main Camera");
  cameraNode->SetTag("MainCamera");
  engine::Camera* camera = cameraNode->AddComponent<engine::Camera>();
  auto* mask = cameraNode->AddComponent<worldrender::CullingMaskManager>();
  engine::Ref<engine::Material> material = engine::Material::Create(engine::Shader::Find("Unlit/Texture"));
  // Instancing is switched on before the script registers lines with this material, as the lines
  // are expected to be drawn as instances of one call.
  material->SetEnableInstancing(true);
  engine::Ref<engine::Scenode> overlay = engine::Scenode::Create("Overlay");
  overlay->AddComponent<engine::Camera>();
  // The overlay is inactive while its attachment is added, so the script can choose an index
  // before activation puts the camera on the main camera's stack.
  overlay->SetActive(false);
  overlay->AddComponent<worldrender::CameraChildAttachment>();

  scripting::LuaState lua;
  lua.Global().Set("routeMaterial", material);
  // Ten lines share one material and have four points each, so three segments each. They go in
  // under a single material group and should draw as 10 * 3 = 30 instances.
  lua.DoString(R"(
    lines = {}
    for i = 1, 10 do
      local line = InstancingLine()
      line.Material = routeMaterial
      line.LineWidth = 0.5
      line:SetPositions({{x = 0, y = 0, z = i}, {x = 1, y = 0, z = i}, {x = 1, y = 0, z = i + 1}, {x = 3, y = 0, z = i + 1}})
      line:SetColorByString('#ff000080')
      line:Register(2)
      lines[i] = line
    end
    lines[1].UVOffset = {x = 0, y = 0.5}
    manager = InstancingLineManager.Instance()
    empty = InstancingLine()
    ok, err = pcall(function() return empty:GetFirstPosition() end)
    lastX = lines[2]:GetLastPosition().x
  )", "lines");
  EXPECT_EQ(Eval(lua, "manager.RegisteredLineCount .. ' ' .. manager.MaterialGroupCount .. ' ' .. lines[3].SegmentCount"), "10 1 3");
  EXPECT_EQ(Eval(lua, "tostring(ok) .. ' ' .. tostring(err):match('no points') .. ' ' .. lastX"), "false no points 3.0");
  // The last hex pair is the alpha: 0x80 is 128, and 128 / 255 is about 0.502, so the check uses a
  // narrow range instead of an exact value.
  EXPECT_EQ(Eval(lua, "lines[4].LineColor.a > 0.5 and lines[4].LineColor.a < 0.51"), "true");
  // The script lets go of its lines and forces a collection before any frame is drawn; the
  // registration alone must keep them alive.
  lua.DoString("lines = nil collectgarbage()", "drop");
  Step();
  Step();
  const auto& frame = engine::RenderWorld::Current().recorder().lastFrame();
  ASSERT_EQ(frame.size(), 1u) << "the manager holds the lines the script dropped";
  EXPECT_EQ(frame[0].instanceCount(), 30);

  engine::Ref<engine::Scenode> towers = engine::Scenode::Create("Towers");
  // The node sits behind the camera, which looks along +z from the origin. Bounds of size 4 reach
  // from z = -22 to -18, so no part is in view.
  towers->SetPosition({0, 0, -20});
  auto* lod = towers->AddComponent<worldrender::VisibilityLOD>();
  engine::Scenode::Create("Flag", towers.Get());
  lua.Global().Set("lod", lod);
  lua.DoString(R"(
    lod:CollectChildren()
    lod.checkInterval = 3
    lod.boundsSize = {x = 4, y = 4, z = 4}
    lod.hiddenLayer = 40
    lod:ForceRefresh()
    hidden = tostring(lod.IsVisible) .. ' ' .. lod.ChildCount .. ' ' .. lod.controlledChildren[1].name
  )", "lod");
  EXPECT_EQ(Eval(lua, "hidden"), "false 1 Flag");
  // The requested hidden layer 40 is beyond the last layer, 31, and is clamped to it; the hidden
  // child was moved there.
  EXPECT_EQ(towers->GetChild(0)->layer(), 31);
  EXPECT_EQ(lod->checkInterval, 3);

  lua.Global().Set("mask", mask);
  lua.DoString(R"(
    mask.LayerMask = 0
    mask:UpdateCullingMask({33, 4}, false)
    maskValue = mask.LayerMask
    CameraExtensions.RenderColor(mask.Camera)
  )", "mask");
  // Starting from 0, layer 4 sets bit 4 (16). Layer 33 wraps around at 32 to layer 1 and sets bit
  // 1 (2), giving 18.
  EXPECT_EQ(Eval(lua, "maskValue"), "18");
  EXPECT_EQ(camera->cullingMask(), 18);
  EXPECT_EQ(camera->clearFlags(), engine::CameraClearFlags::SolidColor);

  lua.Global().Set("overlay", overlay.Get());
  // The index is set while the node is still inactive, because activation is what attaches the
  // camera. Index 9 is past the end of the empty stack, so the camera is appended and this is
  // logged.
  lua.DoString("overlay:GetComponent('CameraChildAttachment').index = 9 overlay:SetActive(true)", "stack");
  ASSERT_EQ(camera->cameraStack().size(), 1u);
  EXPECT_TRUE(logs->Contains("appended"));
}

// The lines' lists and settings in their Lua forms: vectors {x, y, z, w}, matrices as four
// column vectors; writes reach the line and the group's caches.
TEST_F(WorldLinesBindingTest, ScriptsReadAndWriteTheLinesListsAsVectorsAndMatrices) {
  engine::Ref<engine::Scenode> cameraNode = engine::Scenode::Create("Main Camera");
  cameraNode->SetTag("MainCamera");
  engine::Camera* camera = cameraNode->AddComponent<engine::Camera>();
  auto* mask = cameraNode->AddComponent<worldrender::CullingMaskManager>();
  scripting::LuaState lua;
  lua.Global().Set("mask", mask);
  // One segment runs from z = 0 to z = 2. Lua lists count from 1, so m[3] is the matrix column
  // that holds the length and m[4] the one that holds the position.
  lua.DoString(R"(
    material = Material.Create(Shader.Find('Unlit/Texture'))
    material.enableInstancing = true
    line = InstancingLine()
    line.Material = material
    line.SpriteUV = {x = 0.25, y = 0.5, z = 0.5, w = 0.25}
    line:SetPositions({{x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 2}})
    line:Register(0)
    local uv, m, c = line.UVParams[1], line.Matrices[1], line.Colors[1]
    read = string.format('%g %g %g %g | %g %g %g | %g %g | %g %g %d %d', uv.x, uv.y, uv.z, uv.w,
      m[3].z, m[4].z, m[4].w, c.x, c.w, line.SpriteUV.z, #line.Positions, line.Mesh.vertexCount, #line.Matrices)
    noShader, noShaderError = pcall(function() return Material.Create(nil) end)
  )", "lists");
  // Length 2 gives m[3].z = 2 and the midpoint m[4].z = 1. The last UV value is the sprite's
  // height 0.25 times the length 2, so 0.5; the colour defaults to white. Then come two positions,
  // four mesh vertices and one matrix.
  EXPECT_EQ(Eval(lua, "read"), "0.25 0.5 0.5 0.5 | 2 1 1 | 1 1 | 0.5 2 4 1");
  EXPECT_EQ(Eval(lua, "tostring(noShader) .. ' ' .. tostring(noShaderError):match('needs a shader')"), "false needs a shader");

  // A frame is drawn before the writes so that the group has already filled its caches; the next
  // frame then shows whether the writes replace them.
  Step();
  // The new colour is announced with SetColorsDirty, while the script makes no further call for
  // the matrices and the offset. The third column makes the segment 4 long and the fourth moves it
  // to x = 3.
  lua.DoString(R"(
    line.Colors = {{x = 1, y = 0, z = 0, w = 0.5}}
    InstancingLineManager.Instance():SetColorsDirty(line)
    line.Matrices = {{{x = 0.5, y = 0, z = 0, w = 0}, {x = 0, y = 1, z = 0, w = 0}, {x = 0, y = 0, z = 4, w = 0},
                      {x = 3, y = 0, z = 2, w = 1}}}
    line.UVOffset = {x = 0, y = 1}
  )", "writes");
  Step();
  const auto& frame = engine::RenderWorld::Current().recorder().lastFrame();
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(frame[0].matrices.at(0).m03, 3.0f);
  // The height 0.25 times the new length 4 gives w = 1, and the offset of 1 moves y from 0.5 to
  // 0.75, one sprite height.
  EXPECT_EQ(frame[0].properties.GetVectorArray("_BaseColor")[0], engine::Vector4(1, 0, 0, 0.5f));
  // The written matrix is four long: the scrolled entry follows its length.
  EXPECT_EQ(frame[0].properties.GetVectorArray("_UVParams")[0], engine::Vector4(0.25f, 0.75f, 0.5f, 1));

  // A disabled mask manager gives the camera an empty mask but keeps its own LayerMask, so
  // enabling it again brings back 6, layers 1 and 2.
  lua.DoString("mask.LayerMask = 6 mask.enabled = false mask:UpdateCullingMask()", "mask");
  EXPECT_EQ(camera->cullingMask(), 0);
  lua.DoString("mask.enabled = true mask:UpdateCullingMask()", "mask again");
  EXPECT_EQ(camera->cullingMask(), 6);
}

}  // namespace
}  // namespace vg::test
