/*
 * Builds the common body of a property-grid page: the grid on top, the reset button and the
 * details check box below. A derived page runs this OnInitDialog first, then adds rows through the
 * Add helpers, which bind each row to a variable and hang it under a group. Values come back when
 * the window goes, as OnDestroy calls Apply. The name column width and the details choice outlive
 * the window in state_, which may be null.
 */
#include "common/options/BasePropDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/PropertyGrid.h"
#include "platform/ui/PropertyItem.h"

CBasePropDlg::CBasePropDlg(OptionPageState* state) : COptionPage(kTabTemplate), state_(state) {}

void CBasePropDlg::Apply() { operator_.Store(); }

// Create calls this before OnInitDialog. Dialog units are scaled by the window's font, so the
// pixel size follows it; a template other than the tree or browser one gets 281 x 206 units.
void CBasePropDlg::SizeWindow(int templateId) {
  const qvl::ui::DialogUnits units(Window()->font());
  const QSize size = templateId == kTreeTemplate      ? QSize(units.X(302), units.Y(232))
                     : templateId == kBrowserTemplate ? QSize(units.X(271), units.Y(201))
                                                      : QSize(units.X(281), units.Y(206));
  Window()->resize(size);
}

void CBasePropDlg::OnInitDialog() {
  QWidget* page = Window();
  auto* layout = new QVBoxLayout(page);
  grid_ = new qvl::ui::PropertyGrid(page);
  grid_->SetBoolLabels(L"有効", L"無効");
  operator_ = CMFCPropertyGridOperator(grid_);  // a window made again binds afresh
  layout->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  allDefault_ = new QPushButton(QStringLiteral("すべてデフォルト"), page);
  allDefault_->setAutoDefault(false);
  showDetails_ = new QCheckBox(QStringLiteral("詳細表示"), page);
  buttons->addWidget(allDefault_);
  buttons->addStretch(1);
  buttons->addWidget(showDetails_);
  layout->addLayout(buttons);
  // With the page as context object, both connections end with the window, so neither lambda runs
  // for controls that are gone.
  QObject::connect(allDefault_, &QPushButton::clicked, page, [this] { OnAllDefault(); });
  QObject::connect(showDetails_, &QCheckBox::clicked, page, [this] { OnShowDetails(); });

  if (state_) grid_->SetNameColumnWidth(state_->nameWidth);
  // Without a saved state the descriptions start out visible.
  const bool details = state_ ? state_->detail : true;
  showDetails_->setChecked(details);
  grid_->SetDescriptionVisible(details);
}

// Apply has to come first: once SetGrid(nullptr) has run, Store returns at once and the edits
// would be lost. The grid can still be read here because Destroy deletes the window only
// afterwards.
void CBasePropDlg::OnDestroy() {
  Apply();
  if (grid_ && state_) state_->nameWidth = grid_->ChosenNameColumnWidth();
  grid_ = nullptr;
  allDefault_ = nullptr;
  showDetails_ = nullptr;
  operator_.SetGrid(nullptr);
}

void CBasePropDlg::OnAllDefault() {
  ResetToDefault();
  if (Window()) Window()->update();
}

void CBasePropDlg::OnShowDetails() {
  if (!showDetails_ || !grid_) return;
  const bool details = showDetails_->isChecked();
  if (state_) state_->detail = details;
  showDetails_->setChecked(details);
  grid_->SetDescriptionVisible(details);
}

CBasePropDlg::Item* CBasePropDlg::AddGroupRow(const std::wstring& name) {
  Item* group = operator_.AddGroup(name);
  operator_.AddProperty(group);
  return group;
}

// The row keeps the address of value, so the variable must stay in place while the page has its
// window.
CBasePropDlg::Item* CBasePropDlg::AddCheckRow(Item* group, const std::wstring& name, bool& value,
                                             const std::wstring& description) {
  Item* item = operator_.AddCheck(name, value, description);
  group->AddSubItem(item);
  return item;
}

CBasePropDlg::Item* CBasePropDlg::AddNumberRow(Item* group, const std::wstring& name, int& value, int minimum,
                                              int maximum, const std::wstring& description) {
  Item* item = operator_.AddNumber(name, value, description);
  item->SetRange(minimum, maximum);
  group->AddSubItem(item);
  return item;
}

CBasePropDlg::Item* CBasePropDlg::AddTextRow(Item* group, const std::wstring& name, std::wstring& value,
                                            const std::wstring& description) {
  Item* item = operator_.AddString(name, value, description);
  group->AddSubItem(item);
  return item;
}
