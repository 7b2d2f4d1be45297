/*
 * Runs the page that holds nine tabs over one sample view. The tabs edit `config` and the
 * preview's copy together, while the defaults, the black look and a chosen preset replace `config`
 * whole and spread it through RefreshPages. OnInitDialog builds the widgets and fills the combo
 * from `presets`; OnDestroy copies the records back and drops the widget pointers. With no sample
 * view, PreviewConfig answers from a fallback copy.
 */
#include "player/options/DisplayResDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/DialogUnits.h"
#include "player/settings/LookPresets.h"

CDisplayResDlg::CDisplayResDlg()
    : COptionPage(kTemplateId),
      format1_(config, *this),
      format2_(config, *this),
      id_(config, *this),
      color1_(config, *this),
      color2_(config, *this),
      color3_(config, *this),
      box_(config, *this),
      latest_(config, *this),
      back_(config, *this) {}

// Runs while the sub-pages and this class's overrides still exist; in the base's destructor the
// members would be gone and virtual calls would no longer arrive here.
CDisplayResDlg::~CDisplayResDlg() { Destroy(); }

sl::ResConfig& CDisplayResDlg::PreviewConfig() { return preview_ ? preview_->Look() : previewFallback_; }

void CDisplayResDlg::SetSampleFont(const qvl::LOGFONTW& font) {
  if (preview_) preview_->SetSampleFont(font);
}

void CDisplayResDlg::InvalidatePreview() {
  if (preview_) preview_->update();
}

void CDisplayResDlg::RefreshPages() {
  // The tabs reload first because they may correct a value in `config`, and the preview has to
  // copy the corrected one.
  for (const Tab& tab : tabList_) tab.reload();
  PreviewConfig() = config;
  SetSampleFont(config.formatFont);
  InvalidatePreview();
}

void CDisplayResDlg::OnAllDefault() {
  config = sl::LookPresets::ResDefaults(config);
  RefreshPages();
}

void CDisplayResDlg::OnBlack() {
  config = sl::LookPresets::ResBlack(config);
  RefreshPages();
}

void CDisplayResDlg::OnPresetChosen() {
  if (const auto chosen = combo_->GetSelected()) {
    config = *chosen;  // the name mode too
    RefreshPages();
  }
}

// Stores a fresh copy, so later edits to `config` leave the added preset as it was.
void CDisplayResDlg::OnAdd() { combo_->AddTemplate(std::make_shared<sl::ResConfig>(config)); }

void CDisplayResDlg::OnDelete() { combo_->DeleteSelected(); }

// Call with 0, 1, 2 and so on in order: insertTab appends when the index is too large, and the
// stored index would then miss its tab. The reload callback keeps a reference to `page`, so the
// page has to outlive the list, as the member pages do.
void CDisplayResDlg::AddTab(const QString& text, CDisplayResSubDlg& page, int index) {
  auto* area = new QWidget;
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_->insertTab(index, area, text);
  layout->addWidget(page.Create(page.TemplateId(), area));
  tabList_.push_back({&page, index, [&page] { page.UpdateControls(); }});
}

void CDisplayResDlg::OnInitDialog() {
  QWidget* page = Window();
  const qvl::ui::DialogUnits units(page->font());
  auto* outer = new QVBoxLayout(page);
  auto* look = new QGroupBox(QStringLiteral("外観"), page);
  outer->addWidget(look);
  auto* column = new QVBoxLayout(look);
  preview_ = new CResSampleView(look);
  preview_->setObjectName(QStringLiteral("1085"));
  preview_->setFixedSize(units.X(270), units.Y(104));
  column->addWidget(preview_, 0, Qt::AlignHCenter);
  tabs_ = new QTabWidget(look);
  tabs_->setObjectName(QString::number(kTabControlId));
  column->addWidget(tabs_);
  auto* row = new QHBoxLayout;
  // The helper borrows locals by reference and is used only within this function; the click
  // handler copies `this` and `handler`, so it can run later.
  const auto button = [&](const QString& text, int id, void (CDisplayResDlg::*handler)()) {
    auto* b = new QPushButton(text, look);
    b->setObjectName(QString::number(id));
    QObject::connect(b, &QPushButton::clicked, page, [this, handler] { (this->*handler)(); });
    row->addWidget(b);
  };
  button(QStringLiteral("すべてデフォルト"), 1059, &CDisplayResDlg::OnAllDefault);
  button(QStringLiteral("黒背景"), 1137, &CDisplayResDlg::OnBlack);
  combo_ = new CTemplateComboBox<sl::ResConfig>(look);
  combo_->setObjectName(QStringLiteral("2000"));
  combo_->setMinimumWidth(units.X(80));
  row->addWidget(combo_, 1);
  button(QStringLiteral("追加"), 2001, &CDisplayResDlg::OnAdd);
  button(QStringLiteral("削除"), 1019, &CDisplayResDlg::OnDelete);
  column->addLayout(row);

  // With no tabs listed yet, RefreshPages only fills the preview's copy and sets its font.
  tabList_.clear();
  RefreshPages();
  for (const auto& [name, record] : presets) combo_->AddPreset(name, std::make_shared<sl::ResConfig>(record));
  // Starts with no preset chosen. `activated` fires for a user's choice only, even of the same
  // entry again, so a preset can be reapplied and index changes made in code leave `config` alone.
  combo_->setCurrentIndex(-1);
  QObject::connect(combo_, &QComboBox::activated, page, [this](int) { OnPresetChosen(); });

  AddTab(QStringLiteral("書式1"), format1_, 0);
  AddTab(QStringLiteral("書式2"), format2_, 1);
  AddTab(QStringLiteral("ID"), id_, 2);
  AddTab(QStringLiteral("配色1"), color1_, 3);
  AddTab(QStringLiteral("配色2"), color2_, 4);
  AddTab(QStringLiteral("配色3"), color3_, 5);
  AddTab(QStringLiteral("レス"), box_, 6);
  AddTab(QStringLiteral("新着レス"), latest_, 7);
  AddTab(QStringLiteral("背景"), back_, 8);
  // The sub-pages may have mended the working copy (an out-of-range mode); the preview follows.
  PreviewConfig() = config;
  SetSampleFont(config.formatFont);
  if (selectedTab >= 0 && selectedTab < tabs_->count()) tabs_->setCurrentIndex(selectedTab);
  // Called by hand, since the signal is connected only afterwards and the index set above triggers
  // nothing.
  OnSelChange();
  QObject::connect(tabs_, &QTabWidget::currentChanged, page, [this](int) { OnSelChange(); });
}

void CDisplayResDlg::SelectTab(int index) {
  // Does nothing before the window is built; to open on a given tab, set `selectedTab` instead.
  if (tabs_) tabs_->setCurrentIndex(index);
}

void CDisplayResDlg::OnSelChange() {
  const int current = tabs_->currentIndex();
  bool shown = false;
  for (const Tab& tab : tabList_) {
    if (!tab.page->HasWindow()) continue;
    if (tab.index == current) {
      tab.page->Window()->show();
      shown = true;
    } else {
      tab.page->Window()->hide();
    }
  }
  // Remembered only if the current index has a page with a window; -1 from an empty tab widget
  // matches none and keeps the old value.
  if (shown) selectedTab = current;
}

// The records are copied out while the combo is still at hand, and the pages are destroyed before
// the list that names them is cleared.
void CDisplayResDlg::OnDestroy() {
  presets.clear();
  combo_->ForEachTemplate([this](const std::wstring& name, const std::shared_ptr<sl::ResConfig>& record) {
    presets.emplace_back(name, *record);
  });
  for (const Tab& tab : tabList_) tab.page->Destroy();
  tabList_.clear();
  // Must come before `preview_` is cleared: afterwards PreviewConfig returns the fallback itself,
  // and the last previewed look would be lost.
  previewFallback_ = PreviewConfig();
  preview_ = nullptr;
  combo_ = nullptr;
  tabs_ = nullptr;
}
