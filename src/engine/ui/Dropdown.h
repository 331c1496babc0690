#pragma once
// A choice among options. A click or a submit opens the list (IsExpanded); choosing an option
// (SelectOption, what a list item's click does) sets the value, closes the list and raises
// onValueChanged. The caption text, when set, shows the chosen option's text.
//
// The list is built from a template (a node template: the popup with its viewport and content)
// each time it opens, as "Dropdown List" under the dropdown's node. The item node inside it
// (itemPath, which must carry a Toggle) is the item template: one copy per option, named
// "Item {i}: {text}", with the option's text and image put on the item's text and image
// (itemTextPath and itemImagePath within the item; without a path the item's first Text),
// stacked from the top at the item's height; the template item itself stays hidden. The list
// draws on top (its own canvas at sorting order 30000) and fades in over alphaFadeSpeed seconds
// of unscaled time. Under it a full-screen "Blocker" (an invisible, raycast-taking button just
// below the list on the root canvas) closes the list when clicked elsewhere. Closing fades the
// list out and then destroys it; the blocker goes at once.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Delegate.h"
#include "engine/packages/PackageAssets.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"

namespace vg::engine {

class Text;
class Toggle;

class Dropdown final : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
 public:
  static constexpr int kListSortingOrder = 30000;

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

  // The popup's template and where its item, the item's text and image are (paths below the
  // template's root, then below the item).
  void SetTemplate(Ref<ScenodeTemplate> listTemplate, std::string itemPath, std::string itemTextPath = {},
                   std::string itemImagePath = {});
  float alphaFadeSpeed = 0.15f;

  bool IsExpanded() const { return m_Expanded; }
  void Show();
  void Hide();
  void SelectOption(int index);
  // The open list and its blocker (null while closed).
  Scenode* list() const { return m_List.Get(); }
  Scenode* blocker() const { return m_Blocker.Get(); }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnCancel(BaseEventData& eventData) override { Hide(); }
  void OnDisable() override;
  void OnDestroy() override;

  Event<int> onValueChanged;

 private:
  friend void RegisterUiTypes();
  void Set(int value, bool notify);
  const ScenodeTemplate* ResolveTemplate();
  // The item's description inside the template's; null when the path does not lead to a node.
  const nlohmann::json* ItemDescription() const;
  void BuildItems(Scenode* listNode, Scenode* itemTemplate);
  void CreateBlocker();
  void DestroyList();
  void OnItemToggled(int index, Toggle* toggle);

  std::vector<OptionData> m_Options;
  int m_Value = 0;
  bool m_Expanded = false;
  Ref<Text> m_Caption;
  Ref<ScenodeTemplate> m_Template;
  nlohmann::json m_TemplateDescription;  // from data: the popup's node description
  std::string m_ItemPath;
  std::string m_ItemTextPath;
  std::string m_ItemImagePath;
  Ref<Scenode> m_List;
  Ref<Scenode> m_Blocker;
  Tween m_Fade;
};

}  // namespace vg::engine
