/*
 * Implements the handles through which code outside the director reads and builds a playable
 * graph. A handle holds a weak reference to the graph data and reaches its node only while that
 * data exists and is not marked destroyed; otherwise node reads give zero or empty values and
 * writes are dropped. CreatePlayable appends a node with empty inputs, and Connect then wires two
 * nodes of the same graph.
 */
#include "engine/timeline/Playable.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Guarded.h"
#include "engine/timeline/TimelineGraph.h"

namespace vg::engine {

using timeline_detail::GraphData;
using timeline_detail::PlayableNode;

namespace {
constexpr int kMaxInputs = 1 << 16;

// A field of a live playable's node, or `otherwise` for an invalid handle.
template <class V>
V Read(const PlayableNode* node, V PlayableNode::*field, V otherwise) {
  return node ? node->*field : otherwise;
}
// Non-finite values are refused.
void WriteFinite(PlayableNode* node, double PlayableNode::*field, double value) {
  if (node && std::isfinite(value)) node->*field = value;
}
}  // namespace

// Ownership is decided by the address of the graph data. An invalid playable yields an empty graph
// handle, which locks to null and so cannot match.
bool GraphData::Owns(const Playable& playable) const {
  PlayableNode* node = playable.GetGraph().m_Data.lock().get() == this ? playable.Node() : nullptr;
  return node != nullptr;
}

// The raw data pointer is read from m_Graph after the argument was moved into it; this relies on
// m_Graph being declared before m_Data, since members are initialised in declaration order.
Playable::Playable(std::weak_ptr<GraphData> graph, PlayableNode* node)
    : m_Graph(std::move(graph)), m_Data(m_Graph.lock().get()), m_Node(node) {}

// Main thread only, like the graph: a graph that has not expired cannot go during this call.
PlayableNode* Playable::Node() const { return !m_Graph.expired() && !m_Data->destroyed ? m_Node : nullptr; }

bool Playable::IsValid() const { return Node() != nullptr; }

PlayableGraph Playable::GetGraph() const { return IsValid() ? PlayableGraph(m_Graph) : PlayableGraph(); }

int Playable::GetInputCount() const {
  PlayableNode* node = Node();
  return node ? static_cast<int>(node->inputs.size()) : 0;
}

Playable Playable::GetInput(int index) const {
  PlayableNode* node = Node();
  if (node == nullptr || index < 0 || index >= static_cast<int>(node->inputs.size())) return {};
  PlayableNode* input = node->inputs[static_cast<std::size_t>(index)];
  return input ? Playable(m_Graph, input) : Playable();
}

float Playable::GetInputWeight(int index) const {
  PlayableNode* node = Node();
  if (node == nullptr || index < 0 || index >= static_cast<int>(node->weights.size())) return 0.0f;
  return node->weights[static_cast<std::size_t>(index)];
}

void Playable::SetInputWeight(int index, float weight) {
  PlayableNode* node = Node();
  if (node == nullptr || index < 0 || index >= static_cast<int>(node->weights.size())) return;
  // A non-finite weight is stored as 0, whereas a non-finite time, duration or speed leaves the
  // old value in place.
  node->weights[static_cast<std::size_t>(index)] = std::isfinite(weight) ? weight : 0.0f;
  // On a track's mixer this flag makes the next evaluation of the track rescan its clips and write
  // their weights afresh.
  node->weightsTouched = true;
}

double Playable::GetTime() const { return Read(Node(), &PlayableNode::time, 0.0); }
void Playable::SetTime(double time) { WriteFinite(Node(), &PlayableNode::time, time); }
double Playable::GetDuration() const { return Read(Node(), &PlayableNode::duration, 0.0); }
void Playable::SetDuration(double duration) { WriteFinite(Node(), &PlayableNode::duration, duration); }
double Playable::GetSpeed() const { return Read(Node(), &PlayableNode::speed, 0.0); }
void Playable::SetSpeed(double speed) { WriteFinite(Node(), &PlayableNode::speed, speed); }
PlayState Playable::GetPlayState() const { return Read(Node(), &PlayableNode::state, PlayState::Paused); }

PlayableBehaviour* Playable::GetBehaviour() const {
  PlayableNode* node = Node();
  return node ? node->behaviour.get() : nullptr;
}

bool PlayableGraph::IsValid() const {
  std::shared_ptr<GraphData> data = m_Data.lock();
  return data != nullptr && !data->destroyed;
}

int PlayableGraph::GetRootPlayableCount() const {
  std::shared_ptr<GraphData> data = m_Data.lock();
  return data && !data->destroyed ? static_cast<int>(data->roots.size()) : 0;
}

Playable PlayableGraph::GetRootPlayable(int index) const {
  std::shared_ptr<GraphData> data = m_Data.lock();
  if (!data || data->destroyed || index < 0 || index >= static_cast<int>(data->roots.size())) return {};
  return data->Handle(data->roots[static_cast<std::size_t>(index)]);
}

IExposedPropertyTable* PlayableGraph::GetResolver() const {
  std::shared_ptr<GraphData> data = m_Data.lock();
  return data && !data->destroyed ? data->resolver : nullptr;
}

unsigned long long PlayableGraph::GetFrameCount() const {
  // The destroyed flag is not consulted here, so the count stays readable for as long as something
  // keeps the data alive.
  std::shared_ptr<GraphData> data = m_Data.lock();
  return data ? data->frameCount : 0;
}

Playable PlayableGraph::CreatePlayable(std::unique_ptr<PlayableBehaviour> behaviour, int inputCount) {
  // Default FrameCalls has both flags set, so a behaviour of unknown class gets both per-frame
  // callbacks.
  return CreatePlayable(std::move(behaviour), inputCount, timeline_detail::FrameCalls{});
}

Playable PlayableGraph::CreatePlayable(std::unique_ptr<PlayableBehaviour> behaviour, int inputCount,
                                       timeline_detail::FrameCalls calls) {
  std::shared_ptr<GraphData> data = m_Data.lock();
  if (!data || data->destroyed) return {};
  // Handles, inputs and clip runs keep raw node pointers, so the node container must not move its
  // elements when it grows.
  PlayableNode* raw = &data->nodes.emplace_back();
  const auto inputs = static_cast<std::size_t>(std::clamp(inputCount, 0, kMaxInputs));
  raw->inputs.assign(inputs, nullptr);
  raw->weights.assign(inputs, 0.0f);
  raw->behaviour = std::move(behaviour);
  raw->calls = calls;
  Playable playable = data->Handle(raw);
  // The node is complete but unconnected when the behaviour first sees it. The handle is returned
  // even if this callback throws.
  if (raw->behaviour) GuardedCall(nullptr, [&] { raw->behaviour->OnPlayableCreate(playable); });
  return playable;
}

bool PlayableGraph::Connect(Playable source, Playable destination, int inputIndex, float weight) {
  std::shared_ptr<GraphData> data = m_Data.lock();
  if (!data || !data->Owns(source) || !data->Owns(destination)) return false;
  PlayableNode* to = destination.Node();
  if (inputIndex < 0 || inputIndex >= static_cast<int>(to->inputs.size())) return false;
  // Whatever was connected to this input before is replaced.
  to->inputs[static_cast<std::size_t>(inputIndex)] = source.Node();
  to->weights[static_cast<std::size_t>(inputIndex)] = weight;
  to->weightsTouched = true;
  return true;
}

}  // namespace vg::engine
