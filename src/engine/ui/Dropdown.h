#pragma once
// A choice among options. A click or a submit opens the list (IsExpanded); choosing an option
// (SelectOption, what a list item's click does) sets the value, closes the list and raises
// onValueChanged. The caption text, when set, shows the chosen option's text.

#include <string>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/packages/PackageAssets.h"
#include "engine/ui/Selectable.h"

namespace vg::engine {

class Text;

class Dropdown final : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
 public:
  struct OptionData {
    std::string text;
    Ref<Sprite> image;
  };

  const std::vector<OptionData>& options() const { return m_Options; }
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& options);
  void ClearOptions();

  int value() const { return m_Value; }
  // Clamped to the options; raises onValueChanged when it changes.
  void SetValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }
  void SetCaptionText(Text* caption);
  void RefreshShownValue();

  bool IsExpanded() const { return m_Expanded; }
  void Show();
  void Hide();
  void SelectOption(int index);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnCancel(BaseEventData& eventData) override { Hide(); }
  void OnDisable() override;

  Event<int> onValueChanged;

 private:
  friend void RegisterUiTypes();
  void Set(int value, bool notify);

  std::vector<OptionData> m_Options;
  int m_Value = 0;
  bool m_Expanded = false;
  Ref<Text> m_Caption;
};

}  // namespace vg::engine
