/*
 * Hosts several option pages in one, each under a tab of a QTabWidget. A derived class registers
 * its pages with AddTab before the window is made; OnInitDialog then builds an empty area per tab,
 * and OnSelChange creates a page in its area on first selection. selected_ outlives the window, so
 * the last tab can be read afterwards.
 */
#include "player/options/TabHolderDlg.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/PlainText.h"

void CTabHolderDlg::AddTab(COptionPage* page, int templateId, const std::wstring& text) {
  tabs_.push_back({page, templateId, text});
}

void CTabHolderDlg::SizeWindow(int) {
  const qvl::ui::DialogUnits units(Window()->font());
  Window()->resize(units.X(302), units.Y(232));
}

void CTabHolderDlg::OnInitDialog() {
  auto* layout = new QVBoxLayout(Window());
  layout->setContentsMargins(0, 0, 0, 0);
  tabControl_ = new QTabWidget(Window());
  layout->addWidget(tabControl_);
  for (const TabEntry& tab : tabs_) {
    auto* area = new QWidget;
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    tabControl_->addTab(area, qvl::ui::ToQString(tab.text));
  }
  // The remembered tab is set before the signal is connected, and OnSelChange is then called
  // directly. Tab 0 is already current after the first addTab, so selecting it would emit nothing
  // and leave its page unmade.
  if (selected_ >= 0 && selected_ < tabControl_->count()) tabControl_->setCurrentIndex(selected_);
  OnSelChange();
  QObject::connect(tabControl_, &QTabWidget::currentChanged, Window(), [this](int) { OnSelChange(); });
}

void CTabHolderDlg::SelectTab(int index) {
  if (tabControl_) tabControl_->setCurrentIndex(index);
}

void CTabHolderDlg::OnSelChange() {
  const int current = tabControl_->currentIndex();
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    COptionPage* page = tabs_[i].page;
    if (static_cast<int>(i) == current) {
      if (!page->HasWindow()) {
        QWidget* area = tabControl_->widget(current);
        area->layout()->addWidget(page->Create(tabs_[i].templateId, area));
      }
      page->Window()->show();
      selected_ = current;
    } else if (page->HasWindow()) {
      page->Window()->hide();
    }
  }
}

void CTabHolderDlg::OnDestroy() {
  // The hosted pages write back before their windows go with the holder's.
  for (const TabEntry& tab : tabs_) tab.page->Destroy();
  // With the pointer cleared, SelectTab does nothing until the window is made again.
  tabControl_ = nullptr;
}
