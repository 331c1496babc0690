#pragma once
// The layout system's roles. A layout rebuild first asks every element for its sizes, from the
// leaves up (CalculateLayoutInputHorizontal), then lets the controllers size and place their
// children from the root down (SetLayoutHorizontal); then the same for the vertical axis.
//
//   ILayoutElement        reports min, preferred and flexible sizes; the highest priority wins
//                         when several components of one node report (-1 means "no value")
//   ILayoutController     drives rectangles: groups drive their children (ILayoutGroup),
//                         fitters their own node (ILayoutSelfController)
//   ILayoutIgnorer        takes its node out of the parent group's layout
//   PreferredSizeLayoutElement  the defaults of a graphic that only has a preferred size

namespace vg::engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  virtual int layoutPriority() const = 0;
};

// An element that only reports a preferred size (graphics sized by their content): no minimum,
// no flexible share, priority 0.
class PreferredSizeLayoutElement : public ILayoutElement {
 public:
  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace vg::engine
