/*
 * Drives a window through opening, showing, hiding and closing, and keeps UIManager's list of open
 * windows in step. Open and visible are separate states: Hide leaves the window open.
 */
#include "ui/UIView.h"

#include "engine/scene/Scenode.h"
#include "ui/UIManager.h"

namespace vg::ui {

void UIView::Show() { SetVisible(true); }
void UIView::Hide() { SetVisible(false); }

void UIView::SetVisible(bool visible) {
  if (visible == m_Visible) return;
  m_Visible = visible;
  m_BlocksRaycasts = visible;
  OnVisibleChanged.Invoke(visible);
  if (visible) {
    OnShow();
  } else {
    OnHide();
  }
}

void UIView::Open() {
  if (UIRoot* root = UIManager::root(); root != nullptr && node() != nullptr) {
    engine::Scenode* layer = root->LayerNode(m_Layer);
    if (layer != nullptr && node()->parent() != layer) node()->SetParent(layer, false);
  }
  if (node() != nullptr) node()->SetActive(true);
  // Opening an already open window shows it again without listing it twice.
  if (!m_Open) UIManager::AddOpen(this);
  m_Open = true;
  Show();
}

void UIView::Close() {
  if (m_Open) UIManager::RemoveOpen(this);
  m_Open = false;
  Hide();
  if (node() != nullptr) node()->SetActive(false);
}

void UIView::OnDestroy() {
  if (m_Open) UIManager::RemoveOpen(this);
  m_Open = false;
}

void UIPanel::Destroy() {
  if (m_Destroyed) return;
  // Set before Close, so a Destroy call made from OnHide returns at once.
  m_Destroyed = true;
  if (IsOpen()) Close();
}

}  // namespace vg::ui
