/*
 * Each recording method appends a closure that holds copies of its arguments, and drawing or state
 * changes happen only when Execute runs those closures in the order they were added. One
 * CommandContext per run carries the camera, the buffer's name and the current target from command
 * to command, so a SetRenderTarget affects the draws after it. Temporary targets are kept in the
 * RenderWorld's table by id and outlast the run until released or replaced. The pool lends buffers
 * as raw pointers while keeping ownership, and ProfilingScope brackets the commands added during
 * its lifetime.
 */
#include "engine/render/CommandBuffer.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

struct CommandContext {
  Camera* camera;
  const std::string& name;
  RenderWorld& world;
  Ref<RenderTexture> target;

  // Runs at execution time, so an id can name a target that an earlier command of the same buffer
  // created. An unknown id, or the camera target with no camera, gives a null reference.
  Ref<Texture> Resolve(const RenderTargetIdentifier& id) const {
    if (id.cameraTarget) return camera ? Ref<Texture>(camera->targetTexture()) : Ref<Texture>();
    if (id.texture) return id.texture;
    auto it = world.commandTargets().find(id.nameId);
    return it == world.commandTargets().end() ? Ref<Texture>() : Ref<Texture>(it->second);
  }
  // Adds to the rendered frame, not to the pending draws. The reference points into the recorder's
  // vector, so fill it in before anything adds another record.
  DrawRecord& Record(DrawKind kind, const MaterialPropertyBlock* properties = nullptr) {
    DrawRecord& record = world.recorder().AddToFrame(properties);
    record.kind = kind;
    record.commandBuffer = name;
    if (camera) record.camera = Ref<Camera>(camera);
    if (target) record.destination = Ref<Texture>(target);
    return record;
  }
};

void CommandBuffer::DrawMesh(Ref<Mesh> mesh, const Matrix4x4& matrix, Ref<Material> material,
                             int subMesh, int, const MaterialPropertyBlock* properties) {
  // Copied while recording, because the caller may change or destroy its block before the buffer
  // runs.
  MaterialPropertyBlock props;
  if (properties) props.CopyFrom(*properties);
  m_Commands.emplace_back([=](CommandContext& c) {
    // Tested when the command runs, since either object can be destroyed after recording; the draw
    // is then skipped without an error.
    if (!mesh || !material) return;
    DrawRecord& r = c.Record(DrawKind::CommandBufferMesh, &props);
    r.mesh = mesh;
    r.subMesh = subMesh;
    r.material = material;
    r.matrices.push_back(matrix);
  });
}

void CommandBuffer::DrawMeshInstanced(Ref<Mesh> mesh, int subMesh, Ref<Material> material, int,
                                      std::vector<Matrix4x4> matrices,
                                      const MaterialPropertyBlock* properties) {
  // Checked while recording, so the error appears at the call that caused it. A count equal to the
  // limit passes.
  if (matrices.size() > static_cast<std::size_t>(Graphics::kMaxInstances)) {
    Debug::LogError(fmt::format("CommandBuffer.DrawMeshInstanced: {} instances requested; at most "
                                "{} are drawn in one call.",
                                matrices.size(), Graphics::kMaxInstances));
    return;
  }
  MaterialPropertyBlock props;
  if (properties) props.CopyFrom(*properties);
  m_Commands.emplace_back([=, matrices = std::move(matrices)](CommandContext& c) {
    if (!mesh || !material || matrices.empty()) return;
    DrawRecord& r = c.Record(DrawKind::CommandBufferInstanced, &props);
    r.mesh = mesh;
    r.subMesh = subMesh;
    r.material = material;
    // A copy, not a move: the closure must keep its matrices for the next Execute of the same
    // buffer.
    r.matrices = matrices;
  });
}

void CommandBuffer::DrawRenderer(Ref<Renderer> renderer, Ref<Material> material, int subMesh, int) {
  // Property block, layer and matrix are read from the renderer when the command runs, so changes
  // made after recording show up in the draw. DrawMesh, by contrast, fixes its matrix and
  // properties while recording.
  m_Commands.emplace_back([=](CommandContext& c) {
    Renderer* target = renderer.Get();
    if (target == nullptr || !material) return;
    DrawRecord& r = c.Record(DrawKind::CommandBufferRenderer, &target->propertyBlock());
    r.renderer = renderer;
    r.material = material;
    r.subMesh = subMesh;
    r.layer = target->node() ? target->node()->layer() : 0;
    // A renderer without a node leaves the list empty, so its record reports an instanceCount() of
    // 0.
    if (target->node()) r.matrices.push_back(target->node()->localToWorldMatrix());
  });
}

// The global setters and keyword commands change shared shader state, which Execute does not
// restore afterwards; a buffer that needs the earlier value back must record a command for it.
void CommandBuffer::SetGlobalFloat(int id, float value) {
  m_Commands.emplace_back([=](CommandContext&) { Shader::SetGlobalFloat(id, value); });
}
void CommandBuffer::SetGlobalVector(int id, const Vector4& value) {
  m_Commands.emplace_back([=](CommandContext&) { Shader::SetGlobalVector(id, value); });
}
void CommandBuffer::SetGlobalColor(int id, const Color& value) {
  m_Commands.emplace_back([=](CommandContext&) { Shader::SetGlobalColor(id, value); });
}
void CommandBuffer::SetGlobalMatrix(int id, const Matrix4x4& value) {
  m_Commands.emplace_back([=](CommandContext&) { Shader::SetGlobalMatrix(id, value); });
}
void CommandBuffer::SetGlobalTexture(int id, RenderTargetIdentifier target) {
  m_Commands.emplace_back([=](CommandContext& c) { Shader::SetGlobalTexture(id, c.Resolve(target)); });
}
void CommandBuffer::EnableShaderKeyword(std::string keyword) {
  m_Commands.emplace_back([k = std::move(keyword)](CommandContext&) { Shader::EnableKeyword(k); });
}
void CommandBuffer::DisableShaderKeyword(std::string keyword) {
  m_Commands.emplace_back([k = std::move(keyword)](CommandContext&) { Shader::DisableKeyword(k); });
}

// Samples are records in the same list as the draws, so their position shows which draws they
// enclose.
void CommandBuffer::BeginSample(std::string name) {
  m_Commands.emplace_back([n = std::move(name)](CommandContext& c) { c.Record(DrawKind::BeginSample).sampleName = n; });
}
void CommandBuffer::EndSample(std::string name) {
  m_Commands.emplace_back([n = std::move(name)](CommandContext& c) { c.Record(DrawKind::EndSample).sampleName = n; });
}

void CommandBuffer::GetTemporaryRT(int id, const RenderTextureDescriptor& descriptor) {
  m_Commands.emplace_back([=](CommandContext& c) {
    auto& targets = c.world.commandTargets();
    // A target already held under this id goes back first; emplace would otherwise keep the old
    // entry and the new target would be lost.
    if (auto it = targets.find(id); it != targets.end()) {
      RenderTexture::ReleaseTemporary(it->second);
      targets.erase(it);
    }
    // Comes after the release above, so a request of 0 by 256 leaves the id with no target at all.
    if (descriptor.width < 1 || descriptor.height < 1) {
      Debug::LogError(fmt::format("CommandBuffer '{}': temporary target {} has no size.", c.name,
                                  ShaderPropertyName(id)));
      return;
    }
    targets.emplace(id, RenderTexture::GetTemporary(descriptor));
  });
}

void CommandBuffer::ReleaseTemporaryRT(int id) {
  m_Commands.emplace_back([=](CommandContext& c) {
    auto& targets = c.world.commandTargets();
    // An id with no target is ignored. Erasing the entry stops Resolve from returning a target
    // that was already given back.
    if (auto it = targets.find(id); it != targets.end()) {
      RenderTexture::ReleaseTemporary(it->second);
      targets.erase(it);
    }
  });
}

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier target) {
  m_Commands.emplace_back([=](CommandContext& c) {
    // Holds for the rest of this run; a null result makes later records carry no destination.
    c.target = c.Resolve(target).As<RenderTexture>();
  });
}

void CommandBuffer::ClearRenderTarget(bool, bool clearColor, const Color& background) {
  m_Commands.emplace_back([=](CommandContext& c) {
    // Needs a target in the context and adds no record. EnsureCreated is tested last, so storage
    // is requested only when colour is to be cleared.
    if (RenderTexture* t = c.target.Get(); t && clearColor && t->EnsureCreated()) t->Clear(background);
  });
}

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier destination,
                         Ref<Material> material) {
  m_Commands.emplace_back([=](CommandContext& c) {
    // Passing true places the blit among this buffer's draws in the frame, whether or not a camera
    // is current.
    DrawRecord& r = BlitAndRecord(c.Resolve(source), c.Resolve(destination).As<RenderTexture>(),
                                  material, true);
    r.commandBuffer = c.name;
  });
}

void CommandBuffer::Execute(Camera* camera, Ref<RenderTexture> target) const {
  // Built anew for each run, so a target set by one execution does not carry over into the next.
  CommandContext context{camera, m_Name, RenderWorld::Current(), std::move(target)};
  for (const Command& command : m_Commands) command(context);
}

// ---- pool and profiling scopes ----

namespace {
// `buffers` owns every pooled buffer and `free` points at those not lent out. Growing `buffers`
// moves the unique_ptrs, not the objects, so lent pointers stay valid.
struct CommandBufferPoolState final : RuntimeExtension {
  explicit CommandBufferPoolState(Runtime&) {}
  std::vector<std::unique_ptr<CommandBuffer>> buffers;
  std::vector<CommandBuffer*> free;
};
CommandBufferPoolState& PoolState() { return Runtime::Current().Extension<CommandBufferPoolState>(); }
}  // namespace

CommandBuffer* CommandBufferPool::Get(std::string name) {
  CommandBufferPoolState& pool = PoolState();
  CommandBuffer* buffer = nullptr;
  if (!pool.free.empty()) {
    buffer = pool.free.back();
    pool.free.pop_back();
  } else {
    buffer = pool.buffers.emplace_back(std::make_unique<CommandBuffer>()).get();
  }
  // Repeated although Release clears too, since a holder could still have added commands after
  // giving the buffer back.
  buffer->Clear();
  buffer->SetName(std::move(name));
  return buffer;
}

void CommandBufferPool::Release(CommandBuffer* buffer) {
  if (buffer == nullptr) return;
  CommandBufferPoolState& pool = PoolState();
  const bool ours = std::any_of(pool.buffers.begin(), pool.buffers.end(),
                                [&](const auto& owned) { return owned.get() == buffer; });
  // A second release must be refused: with the pointer in `free` twice, Get would lend one buffer
  // to two users.
  const bool released = std::find(pool.free.begin(), pool.free.end(), buffer) != pool.free.end();
  if (!ours || released) {
    Debug::LogError("CommandBufferPool.Release: the buffer is not one the pool handed out.");
    return;
  }
  buffer->Clear();
  pool.free.push_back(buffer);
}

int CommandBufferPool::activeCount() {
  const CommandBufferPoolState& pool = PoolState();
  // With 5 buffers made and 2 of them free, 3 are active.
  return static_cast<int>(pool.buffers.size() - pool.free.size());
}

ProfilingScope::ProfilingScope(CommandBuffer* buffer, std::string name)
    : m_Buffer(buffer), m_Name(std::move(name)) {
  // A null buffer turns the scope into a no-op. Otherwise the buffer must stay alive and
  // unreleased until the scope ends, because the destructor still appends EndSample to it.
  if (m_Buffer) m_Buffer->BeginSample(m_Name);
}

ProfilingScope::~ProfilingScope() {
  if (m_Buffer) m_Buffer->EndSample(m_Name);
}

}  // namespace vg::engine
