#pragma once
// Keeps one renderer at a sorting layer and at a base order plus its own additional order, so
// the renderers of a world object keep their order among themselves while the whole object
// moves to another layer or order (see RendererOrderGroup).

#include <vector>

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class Renderer;
}

namespace vg::worldrender {

class RendererOrder final : public engine::Behaviour {
 public:
  // The renderer of the same node, cached once found.
  engine::Renderer* Renderer();

  int SortingLayerID() const { return m_SortingLayerID; }
  int SortingOrder() const { return m_SortingOrder; }
  int SortingAddOrder() const { return m_SortingAdditionOrder; }
  // A changed value is stored and, while the node is active in the hierarchy, applied.
  void SetSortingLayerID(int value);
  void SetSortingOrder(int value);
  void SetSortingAddOrder(int value);

  // Writes the layer and base + additional order to the renderer unless it has them already.
  void SetRendererOrder();

 protected:
  void OnEnable() override;

 private:
  friend void RegisterRendererTypes();
  void Changed(int& field, int value);

  int m_SortingLayerID = 0;
  int m_SortingOrder = 0;
  int m_SortingAdditionOrder = 0;
  engine::Ref<engine::Renderer> m_Renderer;
};

// Pushes one layer and one base order to every RendererOrder on its node and below. The list is
// taken when the group is enabled (inactive ones included, depth first); the values are pushed
// only when they change.
class RendererOrderGroup final : public engine::Behaviour {
 public:
  int SortingOrder() const { return m_SortingOrder; }
  void SetSortingOrder(int value);
  int SortingLayerID() const { return m_SortingLayerID; }
  void SetSortingLayerID(int value);

  const std::vector<engine::Ref<RendererOrder>>& childRendererList() const { return m_ChildRendererList; }

 protected:
  void OnEnable() override;

 private:
  friend void RegisterRendererTypes();
  template <class Setter>
  void Push(Setter setter, int value);

  int m_SortingOrder = 0;
  int m_SortingLayerID = 0;
  std::vector<engine::Ref<RendererOrder>> m_ChildRendererList;
};

}  // namespace vg::worldrender
