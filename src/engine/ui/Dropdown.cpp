/*
 * Keeps a list of options and a chosen index, and builds a popup list from a template each time it
 * is shown. Show makes the list, fills it through BuildItems, starts the fade and puts a blocker
 * behind it. An item's toggle leads through OnItemToggled and SelectOption to Hide and then
 * SetValue, which updates the caption and raises the event. m_Expanded says whether the list is
 * open, while m_List can outlive it during the fade out, so reopening or disabling first destroys
 * what is left.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/Logger.h"
#include "engine/scene/NodeBuilder.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace vg::engine {

namespace {
// Reuses the component a template already carries, with its settings, and adds one only when it is
// absent.
template <class T>
T* Ensure(Scenode* node) {
  if (T* existing = node->GetComponent<T>()) return existing;
  return node->AddComponent<T>();
}
}  // namespace

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) m_Options.push_back(OptionData{text, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  m_Options.insert(m_Options.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  m_Options.clear();
  // The reset to 0 goes around Set, so onValueChanged stays silent.
  m_Value = 0;
  RefreshShownValue();
}

void Dropdown::Set(int value, bool notify) {
  // With no options the range collapses to 0..0. With three options last is 2, so a request for 7
  // stores 2 and a request for -1 stores 0.
  const int last = std::max(0, static_cast<int>(m_Options.size()) - 1);
  value = std::clamp(value, 0, last);
  if (value == m_Value) return;
  m_Value = value;
  // The caption is updated before the event, so listeners already find the new text in place.
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(m_Value);
}

void Dropdown::SetCaptionText(Text* caption) {
  m_Caption = Ref<Text>(caption);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* caption = m_Caption.Get();
  if (caption == nullptr) return;
  // The value is 0 even when there are no options, so the index needs this check; the caption is
  // then emptied.
  const bool has = m_Value >= 0 && m_Value < static_cast<int>(m_Options.size());
  caption->SetText(has ? m_Options[static_cast<std::size_t>(m_Value)].text : std::string());
}

void Dropdown::SetTemplate(Ref<ScenodeTemplate> listTemplate, std::string itemPath, std::string itemTextPath,
                           std::string itemImagePath) {
  m_Template = std::move(listTemplate);
  // Drops a pending description, so that ResolveTemplate cannot build a template from it in place
  // of the one given here.
  m_TemplateDescription = nullptr;
  m_ItemPath = std::move(itemPath);
  m_ItemTextPath = std::move(itemTextPath);
  m_ItemImagePath = std::move(itemImagePath);
}

// Builds the template from its description the first time it is needed. The description is moved
// into it and then nulled, so later calls return the template already made.
const ScenodeTemplate* Dropdown::ResolveTemplate() {
  if (!m_Template.IsAlive() && m_TemplateDescription.is_object()) {
    m_Template = Object::Create<ScenodeTemplate>();
    m_Template->SetName(GetName() + " template");
    m_Template->SetDescription(std::move(m_TemplateDescription));
    m_TemplateDescription = nullptr;
  }
  return m_Template.Get();
}

// Walks the template's JSON one name at a time: for "A/B" it looks for a child named A, then for B
// among A's children. Where siblings share a name, the first one wins. An empty path never leaves
// the root and gives null, since the root is the list and cannot be its own item.
const nlohmann::json* Dropdown::ItemDescription() const {
  const ScenodeTemplate* listTemplate = m_Template.Get();
  if (listTemplate == nullptr) return nullptr;
  const nlohmann::json* at = &listTemplate->Description();
  std::string_view rest = m_ItemPath;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    // Without a slash the find gives npos, and substr then takes the whole remainder as the last
    // name.
    const std::string_view name = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    auto children = at->is_object() ? at->find("children") : at->end();
    if (!at->is_object() || children == at->end() || !children->is_array()) return nullptr;
    const nlohmann::json* next = nullptr;
    for (const nlohmann::json& child : *children) {
      auto n = child.is_object() ? child.find("name") : child.end();
      if (child.is_object() && n != child.end() && n->is_string() && n->get<std::string>() == name) {
        next = &child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return at == &listTemplate->Description() ? nullptr : at;
}

void Dropdown::Show() {
  if (!IsActive() || !IsInteractable() || m_Expanded) return;
  const ScenodeTemplate* listTemplate = ResolveTemplate();
  if (listTemplate == nullptr) {
    Debug::LogError(
        "The dropdown template is not assigned. The template needs to be assigned and must have a child "
        "GameObject with a Toggle component serving as the item.");
    return;
  }
  DestroyList();  // one still fading out
  Ref<Scenode> listNode = listTemplate->Instantiate(node());
  Scenode* itemTemplate = listNode ? listNode->FindChild(m_ItemPath) : nullptr;
  // Both forms of the item are needed: the live node supplies the measurements and the parent, the
  // JSON description is what each copy is built from.
  if (itemTemplate == nullptr || m_ItemPath.empty() || itemTemplate->GetComponent<Toggle>() == nullptr ||
      ItemDescription() == nullptr) {
    Debug::LogError(
        "The dropdown template is not valid. The template must have a child GameObject with a Toggle component "
        "serving as the item.");
    if (listNode) Object::DestroyImmediate(listNode.Get());
    return;
  }
  listNode->SetName("Dropdown List");
  listNode->SetActive(true);
  m_List = listNode;
  Ensure<RectTransform>(listNode.Get());
  auto* listCanvas = Ensure<Canvas>(listNode.Get());
  listCanvas->SetOverrideSorting(true);
  listCanvas->SetSortingOrder(kListSortingOrder);
  Ensure<GraphicRaycaster>(listNode.Get());
  auto* group = Ensure<CanvasGroup>(listNode.Get());
  BuildItems(listNode.Get(), itemTemplate);
  // Hidden after BuildItems, which measures this node and builds the copies from the description,
  // then switches each copy on itself.
  itemTemplate->SetActive(false);

  // The fade starts from 0; with a speed of zero or less no tween is made and the list appears at
  // once.
  group->SetAlpha(0);
  if (alphaFadeSpeed > 0) {
    m_Fade = Tweens::Fade(group, 1, alphaFadeSpeed).SetEase(Ease::Linear).SetUpdate(true);
  } else {
    group->SetAlpha(1);
  }
  CreateBlocker();
  // Set last, so the error returns above leave the dropdown closed and Show can be tried again.
  m_Expanded = true;
}

// Measures the template item first, then builds and places one copy per option, links the copies
// for navigation and finally resizes the content and the list. The measurements must come before
// the resize, because they depend on the content's original rect.
void Dropdown::BuildItems(Scenode* listNode, Scenode* itemTemplate) {
  Scenode* contentNode = itemTemplate->parent();
  auto* content = contentNode ? contentNode->GetComponent<RectTransform>() : nullptr;
  auto* templateRect = itemTemplate->GetComponent<RectTransform>();
  const nlohmann::json* itemDescription = ItemDescription();
  if (content == nullptr || templateRect == nullptr || itemDescription == nullptr) return;
  // Where the item template sits in the content: the margins above and below the items.
  const Rect contentRect = content->rect();
  const Rect itemRect = templateRect->rect();
  const Vector3 itemLocal = itemTemplate->localPosition();
  // For a content rect from -14 to 14 and an item from -10 to 10 at local y 0, offsetMinY is 4 and
  // offsetMaxY is -4. Three items of height 20 then make the content 60 + 4 + 4 = 68 high.
  const float offsetMinY = itemRect.yMin() - contentRect.yMin() + itemLocal.y;
  const float offsetMaxY = itemRect.yMax() - contentRect.yMax() + itemLocal.y;
  const float itemHeight = itemRect.height;
  const int count = static_cast<int>(m_Options.size());

  std::vector<Toggle*> toggles;
  EventSystem* system = EventSystem::current();
  for (int i = 0; i < count; ++i) {
    const OptionData& option = m_Options[static_cast<std::size_t>(i)];
    Ref<Scenode> item = NodeBuilder::Build(*itemDescription, contentNode, "dropdown item");
    if (!item) continue;
    item->SetActive(true);
    item->SetName(fmt::format("Item {}: {}", i, option.text));
    Scenode* textNode = m_ItemTextPath.empty() ? item.Get() : item->FindChild(m_ItemTextPath);
    if (Text* text = textNode ? textNode->GetComponentInChildren<Text>(true) : nullptr) text->SetText(option.text);
    if (!m_ItemImagePath.empty()) {
      Scenode* imageNode = item->FindChild(m_ItemImagePath);
      if (Image* image = imageNode ? imageNode->GetComponent<Image>() : nullptr) {
        image->SetSprite(option.image);
        image->SetEnabled(option.image.IsAlive());
      }
    }
    auto* toggle = item->GetComponent<Toggle>();
    // The state is set silently and before the listener is added; otherwise building the list
    // would itself count as a choice.
    toggle->SetIsOnWithoutNotify(i == m_Value);
    // The Refs are looked up when the toggle fires, so a list that outlives its dropdown does
    // nothing. The bool is ignored because switching off also counts as picking the item.
    toggle->onValueChanged.Add([self = Ref<Dropdown>(this), i, t = Ref<Toggle>(toggle)](bool) {
      if (Dropdown* dropdown = self.Get()) dropdown->OnItemToggled(i, t.Get());
    });
    // Selecting the current option makes navigation start from it.
    if (i == m_Value && system != nullptr) system->SetSelectedGameObject(item.Get());
    toggles.push_back(toggle);
    // Stacked from the top: the first option highest.
    if (auto* rect = item->GetComponent<RectTransform>()) {
      // With both vertical anchors at the bottom edge, positions count up from there and the
      // item's height no longer follows the content's, which changes below. The horizontal anchors
      // stay as the template has them.
      rect->SetAnchorMin(Vector2(rect->anchorMin().x, 0));
      rect->SetAnchorMax(Vector2(rect->anchorMax().x, 0));
      // With offsetMinY 4, height 20, pivot 0.5 and three options, the first lands at 4 + 40 + 10
      // = 54 and the last at 4 + 0 + 10 = 14.
      rect->SetAnchoredPosition(Vector2(rect->anchoredPosition().x,
                                        offsetMinY + itemHeight * static_cast<float>(count - 1 - i) +
                                            itemHeight * rect->pivot().y));
      rect->SetSizeDelta(Vector2(rect->sizeDelta().x, itemHeight));
    }
  }
  // Up and down walk the items; the ends stay put.
  for (std::size_t i = 0; i < toggles.size(); ++i) {
    Navigation nav;
    nav.mode = Navigation::Mode::Explicit;
    if (i > 0) nav.selectOnUp = Ref<Selectable>(toggles[i - 1]);
    if (i + 1 < toggles.size()) nav.selectOnDown = Ref<Selectable>(toggles[i + 1]);
    toggles[i]->SetNavigation(nav);
  }
  // The content fits the items; a list taller than that shrinks to it.
  content->SetSizeDelta(Vector2(content->sizeDelta().x, itemHeight * static_cast<float>(toggles.size()) + offsetMinY - offsetMaxY));
  if (auto* listRect = listNode->GetComponent<RectTransform>()) {
    // A list 150 high over content 68 high has 82 to spare and loses it. Content taller than the
    // list makes this negative, and the list keeps its height.
    const float extra = listRect->rect().height - content->rect().height;
    if (extra > 0) listRect->SetSizeDelta(Vector2(listRect->sizeDelta().x, listRect->sizeDelta().y - extra));
  }
}

void Dropdown::CreateBlocker() {
  Canvas* own = node()->GetComponentInParent<Canvas>(true);
  Canvas* root = own != nullptr ? own->rootCanvas() : nullptr;
  // Without a root canvas there is nothing to cover, and the list opens with no blocker.
  if (root == nullptr) return;
  Ref<Scenode> blocker = Scenode::Create("Blocker", root->node());
  auto* rect = blocker->AddComponent<RectTransform>();
  // Anchors at opposite corners with a zero size delta stretch the blocker over the whole root
  // canvas.
  rect->SetAnchorMin(Vector2(0, 0));
  rect->SetAnchorMax(Vector2(1, 1));
  rect->SetSizeDelta(Vector2(0, 0));
  auto* canvas = blocker->AddComponent<Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(kListSortingOrder - 1);
  blocker->AddComponent<GraphicRaycaster>();
  blocker->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0));
  blocker->AddComponent<Button>()->onClick.Add([self = Ref<Dropdown>(this)] {
    if (Dropdown* dropdown = self.Get()) dropdown->Hide();
  });
  m_Blocker = blocker;
}

void Dropdown::DestroyList() {
  // The tween goes first, so it cannot keep fading a group whose node is being destroyed. The Kill
  // also discards a fade out that Hide started.
  m_Fade.Kill();
  if (Scenode* list = m_List.Get()) Object::Destroy(list);
  m_List.Reset();
}

void Dropdown::Hide() {
  if (!m_Expanded) return;
  // Cleared before anything else, so a second Hide during the closing returns at once.
  m_Expanded = false;
  if (Scenode* blocker = m_Blocker.Get()) Object::Destroy(blocker);
  m_Blocker.Reset();
  Scenode* list = m_List.Get();
  CanvasGroup* group = list ? list->GetComponent<CanvasGroup>() : nullptr;
  if (group != nullptr && alphaFadeSpeed > 0 && IsActive()) {
    m_Fade.Kill();
    // m_List still points at the list while it fades, which lets Show or OnDisable destroy it
    // early. The completion holds its own Ref and checks it, in case the list went first.
    m_Fade = Tweens::Fade(group, 0, alphaFadeSpeed)
                 .SetEase(Ease::Linear)
                 .SetUpdate(true)
                 .OnComplete([listRef = Ref<Scenode>(list)] {
                   if (Scenode* l = listRef.Get()) Object::Destroy(l);
                 });
  } else {
    DestroyList();
  }
  // The selection may be on an item of the closing list, so it is brought back to the dropdown.
  if (IsActive()) Select();
}

void Dropdown::OnItemToggled(int index, Toggle* toggle) {
  // Clicking the chosen option turns its toggle off: it stays the choice.
  if (toggle != nullptr && !toggle->isOn()) toggle->SetIsOnWithoutNotify(true);
  // Reached whether the toggle went on or off. The correction above is silent, since a notifying
  // one would call this method again.
  SelectOption(index);
}

void Dropdown::SelectOption(int index) {
  if (index < 0 || index >= static_cast<int>(m_Options.size())) return;
  // Closing comes before the value, so onValueChanged listeners see a closed dropdown. Picking the
  // current option still closes the list but raises no event.
  Hide();
  SetValue(index);
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
  // Hide returns early when the dropdown is already closed, so a list still fading out from before
  // is removed here.
  DestroyList();
}

void Dropdown::OnDestroy() {
  if (Scenode* blocker = m_Blocker.Get()) Object::Destroy(blocker);
  DestroyList();
}

}  // namespace vg::engine
