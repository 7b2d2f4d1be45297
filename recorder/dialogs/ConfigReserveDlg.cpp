/*
 * Edits one filter in a modal dialog: its name, its three actions, and two rows of tabs for the
 * conditions and the details of the actions. The caller loads a filter with SetValues, runs
 * DoModal and fetches the result with GetValues. In between, OnInitDialog moves the fields into
 * the controls, and done calls OnDestroy to move them back, with each page doing the same for its
 * own part. The action boxes decide which pages can be edited, a rule kept in UpdateActionState.
 */
#include "recorder/dialogs/ConfigReserveDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/PlainText.h"
#include "recorder/dialogs/ConfigTabDetail1.h"
#include "recorder/dialogs/ConfigTabDetail10.h"
#include "recorder/dialogs/ConfigTabDetail2.h"
#include "recorder/dialogs/ConfigTabDetail3.h"
#include "recorder/dialogs/ConfigTabDetail4.h"
#include "recorder/dialogs/ConfigTabDetail5.h"
#include "recorder/dialogs/ConfigTabDetail6.h"
#include "recorder/dialogs/ConfigTabDetail7.h"
#include "recorder/dialogs/ConfigTabDetail8.h"
#include "recorder/dialogs/ConfigTabDetail9.h"
#include "recorder/dialogs/ConfigTabPlay.h"
#include "recorder/dialogs/ConfigTabSearch1.h"
#include "recorder/dialogs/ConfigTabSearch2.h"
#include "recorder/dialogs/ConfigTabSearch3.h"
#include "recorder/dialogs/ConfigTabSearch4.h"

using qvl::ui::ToQString;

CConfigReserveDlg::CConfigReserveDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("フィルタ"));
  auto* layout = new QVBoxLayout(this);

  auto* nameGroup = new QGroupBox(QStringLiteral("名前/処理"), this);
  auto* nameRow = new QHBoxLayout(nameGroup);
  nameEdit_ = new QLineEdit(nameGroup);
  nameEdit_->setObjectName(QString::number(kIdName));
  nameRow->addWidget(nameEdit_, 1);
  const std::array<std::pair<int, const char*>, 3> actions{
      {{kIdFavorite, "お気に入りリストに追加"}, {kIdDownload, "ダウンロードリストに追加"}, {kIdIgnore, "無視"}}};
  for (std::size_t i = 0; i < actions.size(); ++i) {
    actions_[i] = new QCheckBox(QString::fromUtf8(actions[i].second), nameGroup);
    actions_[i]->setObjectName(QString::number(actions[i].first));
    // clicked ignores setChecked, so OnInitDialog calls UpdateActionState itself after filling the
    // boxes.
    connect(actions_[i], &QCheckBox::clicked, this, [this] { OnActionCheck(); });
    nameRow->addWidget(actions_[i]);
  }
  layout->addWidget(nameGroup);

  auto* searchGroup = new QGroupBox(QStringLiteral("検索（正規表現）"), this);
  auto* searchLayout = new QVBoxLayout(searchGroup);
  conditionTabs_ = new QTabWidget(searchGroup);
  conditionTabs_->setObjectName(QString::number(kIdConditionTab));
  searchLayout->addWidget(conditionTabs_);
  layout->addWidget(searchGroup, 1);

  auto* detailGroup = new QGroupBox(QStringLiteral("詳細設定"), this);
  auto* detailLayout = new QVBoxLayout(detailGroup);
  actionTabs_ = new QTabWidget(detailGroup);
  actionTabs_->setObjectName(QString::number(kIdActionTab));
  detailLayout->addWidget(actionTabs_);
  layout->addWidget(detailGroup, 1);

  // Each assignment sets the typed member and the array slot at once. The array order is the tab
  // order, not the order of the names: search4 comes second and detail10 before detail8. addTab
  // then gives the pages their owner.
  conditionPages_ = {search1 = new CConfigTabSearch1, search4 = new CConfigTabSearch4, search2 = new CConfigTabSearch2,
                     search3 = new CConfigTabSearch3, detail5 = new CConfigTabDetail5, detail6 = new CConfigTabDetail6,
                     detail7 = new CConfigTabDetail7, detail10 = new CConfigTabDetail10, detail8 = new CConfigTabDetail8,
                     play = new CConfigTabPlay};
  // Caption i belongs to page i, so a page that is moved or added above needs the same change
  // here.
  const std::array<const char*, 10> conditionCaptions{"基本検索", "AND検索", "NOT検索", "オプション", "ビットレート",
                                                      "リスナー", "リレー",  "配信時間", "新着",       "再生"};
  for (std::size_t i = 0; i < conditionPages_.size(); ++i)
    conditionTabs_->addTab(conditionPages_[i], QString::fromUtf8(conditionCaptions[i]));

  actionPages_ = {detail9 = new CConfigTabDetail9, detail1 = new CConfigTabDetail1, detail2 = new CConfigTabDetail2,
                  detail3 = new CConfigTabDetail3, detail4 = new CConfigTabDetail4};
  const std::array<const char*, 5> actionCaptions{"共通", "お気に入り", "ダウンロード", "無視", "通知"};
  for (std::size_t i = 0; i < actionPages_.size(); ++i)
    actionTabs_->addTab(actionPages_[i], QString::fromUtf8(actionCaptions[i]));

  // Connected after the tabs are filled, since adding the first page already changes the current
  // index.
  connect(conditionTabs_, &QTabWidget::currentChanged, this, [this](int index) { OnSelChangeConditionTab(index); });
  connect(actionTabs_, &QTabWidget::currentChanged, this, [this](int index) { OnSelChangeActionTab(index); });

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  auto* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  // The names make the buttons reachable as Control(1) and Control(2), the same numbers DoModal
  // returns for OK and cancel.
  ok->setObjectName(QStringLiteral("1"));
  cancel->setObjectName(QStringLiteral("2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Enter and Escape never press OK or cancel the editor, wherever the focus is.
  installEventFilter(this);
  // Reaches only widgets that exist by now, at any depth, so this has to stay behind the creation
  // of the pages and buttons. A widget added later would need the filter installed separately.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

CConfigReserveDlg::~CConfigReserveDlg() = default;

// Fills the fields but not this dialog's own controls, which OnInitDialog sets, so it has to be
// called before DoModal.
void CConfigReserveDlg::SetValues(const CReserveList::CItem& f) {
  enable = f.enable;
  favorite = f.favorite;
  download = f.download;
  ignore = f.ignore;
  name = f.name;
  for (CConfigReservePage* page : conditionPages_) page->Load(f);
  for (CConfigReservePage* page : actionPages_) page->Load(f);
}

// Returns the fields as they were last read, so edits show up here only after the dialog has
// closed.
void CConfigReserveDlg::GetValues(CReserveList::CItem& f) const {
  f.enable = enable;
  f.favorite = favorite;
  f.download = download;
  f.ignore = ignore;
  f.name = name;
  for (CConfigReservePage* page : conditionPages_) page->Store(f);
  for (CConfigReservePage* page : actionPages_) page->Store(f);
}

void CConfigReserveDlg::SetListColors(qvl::COLORREF text, qvl::COLORREF background) {
  detail9->defaultText = text;
  detail9->defaultBg = background;
}

QWidget* CConfigReserveDlg::Control(int id) const { return findChild<QWidget*>(QString::number(id)); }

int CConfigReserveDlg::DoModal() {
  OnInitDialog();
  // Closing reads the controls back on cancel as well, so the caller has to look at the result, 1
  // for OK and 2 otherwise, before it takes the values.
  return exec() == QDialog::Accepted ? 1 : 2;
}

void CConfigReserveDlg::OnInitDialog() {
  running_ = true;
  nameEdit_->setText(ToQString(name));
  actions_[0]->setChecked(favorite);
  actions_[1]->setChecked(download);
  actions_[2]->setChecked(ignore);
  for (CConfigReservePage* page : conditionPages_) page->OnInitPage();
  for (CConfigReservePage* page : actionPages_) page->OnInitPage();
  // A remembered tab that does not exist falls back to the first: with 10 tabs, 9 is kept while 10
  // and -1 become 0.
  auto clamp = [](int index, int count) { return index >= 0 && index < count ? index : 0; };
  conditionTabs_->setCurrentIndex(clamp(lastConditionTab, conditionTabs_->count()));
  actionTabs_->setCurrentIndex(clamp(lastActionTab, actionTabs_->count()));
  // Comes last so that its choice of enabled pages overrides what the pages set up in OnInitPage.
  UpdateActionState();
}

void CConfigReserveDlg::OnDestroy() {
  // Reads back once per showing. Without this, a done call before OnInitDialog would replace the
  // loaded values with those of unfilled controls.
  if (!running_) return;
  running_ = false;
  for (CConfigReservePage* page : conditionPages_) page->OnDestroyPage();
  for (CConfigReservePage* page : actionPages_) page->OnDestroyPage();
  name = qvl::ui::FromQString(nameEdit_->text());
  // A filter does not leave the dialog without a name; an emptied field gets the default one.
  if (name.empty()) name = L"フィルタ";
  favorite = actions_[0]->isChecked();
  download = actions_[1]->isChecked();
  ignore = actions_[2]->isChecked();
  lastConditionTab = conditionTabs_->currentIndex();
  lastActionTab = actionTabs_->currentIndex();
}

void CConfigReserveDlg::done(int result) {
  // OK and cancel both end up here through accept and reject. The controls are read before the
  // base class closes the dialog, so the fields are ready when exec returns.
  OnDestroy();
  QDialog::done(result);
}

// When the tab is already current, setCurrentIndex emits nothing, so the signal connected to this
// method does not loop.
void CConfigReserveDlg::OnSelChangeConditionTab(int index) { conditionTabs_->setCurrentIndex(index); }

void CConfigReserveDlg::OnSelChangeActionTab(int index) { actionTabs_->setCurrentIndex(index); }

void CConfigReserveDlg::OnActionCheck() { UpdateActionState(); }

void CConfigReserveDlg::EnablePages(bool on) {
  for (CConfigReservePage* page : conditionPages_) page->EnableControls(on);
  for (CConfigReservePage* page : actionPages_) page->EnableControls(on);
}

void CConfigReserveDlg::UpdateActionState() {
  const bool fav = actions_[0]->isChecked();
  const bool dl = actions_[1]->isChecked();
  const bool ign = actions_[2]->isChecked();
  // Disabling never clears a box: what it shows is still read back.
  actions_[0]->setEnabled(!ign);
  actions_[1]->setEnabled(!ign);
  // With no action chosen the filter does nothing, so the condition pages are locked too.
  if (!fav && !dl && !ign) {
    EnablePages(false);
    return;
  }
  // Starts from everything enabled, because an earlier call may have locked pages, and then takes
  // away what does not fit. With only the first box ticked, detail3 and detail2 are locked again
  // and detail1 stays open.
  EnablePages(true);
  // Ignoring outranks the other two actions: even if their boxes are still ticked, their pages are
  // locked, while detail3, detail9 and the conditions stay open.
  if (ign) {
    detail1->EnableControls(false);
    detail2->EnableControls(false);
    detail4->EnableControls(false);
    return;
  }
  detail3->EnableControls(false);
  if (!dl) detail2->EnableControls(false);
  if (!fav) detail1->EnableControls(false);
}

bool CConfigReserveDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true ends the key press here, so neither the focused widget nor QDialog's own key
    // handling sees it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return true;
  }
  return QDialog::eventFilter(watched, event);
}
