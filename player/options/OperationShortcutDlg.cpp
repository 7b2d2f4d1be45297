/*
 * Edits a working copy of the shortcut bindings, where list row i always stands for
 * shortcuts.shortcuts[i]. Selecting a row sends it through ShowBinding into the key box, modifier
 * checks and gesture box; event hooks on the boxes and the page turn key presses and right-button
 * strokes into changes of that row. A new key or gesture is first taken from its old holder, then
 * stored, then the whole list is redrawn. The caller must fill the working copy before the window
 * is created, since the rows are made from it once.
 */
#include "player/options/OperationShortcutDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/EventHook.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/VirtualKey.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Red sits in the low byte and blue in the high one: this is red 255, green 255, blue 85.
constexpr std::uint32_t kLightYellow = 0x55FFFF;

// Every binding with exactly this key and these modifiers loses both.
void TakeKeyAway(utl::ShortcutManager& shortcuts, std::uint32_t key, std::uint32_t mod) {
  // Both parts must match: taking Ctrl+A leaves Ctrl+Shift+A alone. The vector is not resized, so
  // a caller's reference to a binding stays valid, though its key may be zeroed.
  for (auto& binding : shortcuts.shortcuts) {
    if (binding.key == key && binding.mod == mod) binding.key = binding.mod = 0;
  }
}

}  // namespace

COperationShortcutDlg::COperationShortcutDlg() : COptionPage(136) {
  // The names go through replaceable functions, so the list's texts can be changed without
  // touching the bindings.
  names.key = utl::ShortcutManager::KeyName;
  names.modifier = utl::ShortcutManager::ModifierName;
  names.command = utl::ShortcutManager::CommandName;
}

std::wstring COperationShortcutDlg::GestureText(const std::vector<int>& gesture) {
  return utl::Gesture::ToString(gesture);
}

std::wstring COperationShortcutDlg::ListKeyText(const utl::ShortcutManager::Shortcut& b) const {
  // Without a key the cell stays empty, even if modifiers are stored. The whole modifier mask goes
  // to names.modifier in one call.
  if (b.key == 0) return L"";
  if (b.mod == 0) return names.key(b.key);
  return names.modifier(b.mod) + L" + " + names.key(b.key);
}

std::wstring COperationShortcutDlg::BoxKeyText(std::uint32_t key, std::uint32_t mod) const {
  // The box shows the name given for key 0 where the list shows an empty cell. The binding built
  // below is just a carrier for key and mod; its id is not read.
  if (key == 0) return names.key(0);
  return ListKeyText({0, key, mod, {}});
}

QCheckBox* COperationShortcutDlg::ModifierCheck(int bit) const { return modifiers_[bit]; }

void COperationShortcutDlg::SetBoxColor(QLineEdit* box, std::uint32_t color) {
  QPalette palette = box->palette();
  // Unpacks the low byte as red, so 0x55FFFF gives (255, 255, 85). The text is set to black as
  // well, to stay readable on these light colours under a dark palette.
  palette.setColor(QPalette::Base, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  palette.setColor(QPalette::Text, Qt::black);
  box->setPalette(palette);
}

void COperationShortcutDlg::OnInitDialog() {
  QWidget* page = Window();
  const qvl::ui::DialogUnits units(page->font());
  page->resize(units.X(304), units.Y(230));
  auto* layout = new QVBoxLayout(page);
  list_ = new QTreeWidget(page);
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({QStringLiteral("コマンド"), QStringLiteral("キー"), QStringLiteral("マウスジェスチャー")});
  list_->header()->resizeSection(0, units.X(120));
  list_->header()->resizeSection(1, units.X(70));
  list_->header()->setDefaultAlignment(Qt::AlignCenter);
  // The rows must stay in the order of the bindings, because a row number is used directly as an
  // index into the vector.
  list_->header()->setSectionsClickable(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setAlternatingRowColors(false);
  layout->addWidget(list_, 1);

  auto* boxes = new QHBoxLayout;
  auto* keyGroup = new QGroupBox(QStringLiteral("キー"), page);
  auto* keyLayout = new QHBoxLayout(keyGroup);
  keyBox_ = new CShortcutEdit(keyGroup);
  keyBox_->SetMouseTarget(page);
  keyBox_->setAlignment(Qt::AlignCenter);
  keyBox_->setReadOnly(true);
  keyLayout->addWidget(keyBox_, 1);
  const wchar_t* modifierNames[] = {L"Shift", L"Ctrl", L"Alt"};
  for (int bit = 0; bit < 3; ++bit) {
    modifiers_[bit] = new QCheckBox(qvl::ui::ToQString(modifierNames[bit]), keyGroup);
    keyLayout->addWidget(modifiers_[bit]);
    // The signal is clicked, not toggled: setChecked in ShowBinding and OnKeyBoxKey does not emit
    // it, so showing a binding never writes it back.
    QObject::connect(modifiers_[bit], &QCheckBox::clicked, page, [this] { SetModifiers(SelectedRow()); });
  }
  keyClear_ = new QPushButton(QStringLiteral("クリア"), keyGroup);
  keyLayout->addWidget(keyClear_);
  boxes->addWidget(keyGroup, 3);
  auto* gestureGroup = new QGroupBox(QStringLiteral("マウスジェスチャー"), page);
  auto* gestureLayout = new QHBoxLayout(gestureGroup);
  gestureBox_ = new CShortcutEdit(gestureGroup);
  gestureBox_->SetMouseTarget(page);
  gestureBox_->setReadOnly(true);
  gestureLayout->addWidget(gestureBox_, 1);
  gestureClear_ = new QPushButton(QStringLiteral("クリア"), gestureGroup);
  gestureLayout->addWidget(gestureClear_);
  boxes->addWidget(gestureGroup, 2);
  layout->addLayout(boxes);

  auto* bottom = new QHBoxLayout;
  auto* allDefault = new QPushButton(QStringLiteral("すべてデフォルト"), page);
  auto* allClear = new QPushButton(QStringLiteral("すべてクリア"), page);
  distance_ = new QSpinBox(page);
  distance_->setRange(0, 1000);
  // Set before valueChanged is connected, so filling the box does not write to the working copy.
  distance_->setValue(shortcuts.movement);
  distance_->setAlignment(Qt::AlignRight);
  bottom->addWidget(allDefault);
  bottom->addWidget(allClear);
  bottom->addStretch(1);
  bottom->addWidget(new QLabel(QStringLiteral("マウスジェスチャー検出距離"), page));
  bottom->addWidget(distance_);
  layout->addLayout(bottom);

  // In a dialog an auto-default button can be pressed by Enter; none of these, which clear or
  // replace bindings, should react to it.
  for (QPushButton* button : {keyClear_, gestureClear_, allDefault, allClear}) button->setAutoDefault(false);
  QObject::connect(keyClear_, &QPushButton::clicked, page, [this] { OnKeyClear(); });
  QObject::connect(gestureClear_, &QPushButton::clicked, page, [this] { OnGestureClear(); });
  QObject::connect(allClear, &QPushButton::clicked, page, [this] { OnAllClear(); });
  QObject::connect(allDefault, &QPushButton::clicked, page, [this] { OnAllDefault(); });
  QObject::connect(distance_, &QSpinBox::valueChanged, page, [this](int value) { shortcuts.movement = value; });
  // A cleared selection arrives here as -1 and greys the controls.
  QObject::connect(list_, &QTreeWidget::itemSelectionChanged, page, [this] { ShowBinding(SelectedRow()); });

  SetBoxColor(keyBox_, kWhite);
  SetBoxColor(gestureBox_, kWhite);
  // A box that goes with the page while it has the focus still hears its focus leave.
  qvl::ui::EventHook::Install(keyBox_, [this](QObject*, QEvent* event) {
    // OnDestroy sets the pointer to null, and focus events may still arrive after that.
    if (!keyBox_) return false;
    switch (event->type()) {
      case QEvent::FocusIn:
        SetBoxColor(keyBox_, kLightYellow);
        keyBox_->setText(QStringLiteral("設定するキーを押してください"));
        return false;
      // The prompt from FocusIn is replaced by the selected row's stored key, whether or not a key
      // was pressed in between.
      case QEvent::FocusOut: {
        SetBoxColor(keyBox_, kWhite);
        const int row = SelectedRow();
        if (row >= 0) SetKeyText(shortcuts.shortcuts[static_cast<std::size_t>(row)].key,
                                 shortcuts.shortcuts[static_cast<std::size_t>(row)].mod);
        return false;
      }
      // Accepting this event makes Qt deliver the key as an ordinary KeyPress instead of firing a
      // shortcut bound to it.
      case QEvent::ShortcutOverride:
        event->accept();  // every key belongs to the box while it has the focus
        return true;
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        OnKeyBoxKey(qvl::ui::VirtualKeyOf(*key), qvl::ui::ModifierMaskOf(key->modifiers()));
        return true;
      }
      default:
        return false;
    }
  });
  qvl::ui::EventHook::Install(gestureBox_, [this](QObject*, QEvent* event) {
    if (!gestureBox_) return false;
    switch (event->type()) {
      case QEvent::FocusIn:
        SetBoxColor(gestureBox_, kLightYellow);
        gestureBox_->setText(QStringLiteral("右ドラッグでジェスチャー入力"));
        return false;
      // Puts the stored gesture back in place of the prompt.
      case QEvent::FocusOut: {
        SetBoxColor(gestureBox_, kWhite);
        const int row = SelectedRow();
        if (row >= 0) gestureBox_->setText(qvl::ui::ToQString(GestureText(shortcuts.shortcuts[static_cast<std::size_t>(row)].gesture)));
        return false;
      }
      default:
        return false;
    }
  });
  // The boxes hand their right button and moves to the page, in its coordinates: a gesture is
  // drawn over the gesture box once it has the focus.
  qvl::ui::EventHook::Install(page, [this](QObject*, QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) return false;
        OnGestureDown(mouse->position().toPoint());
        // The press is consumed only if OnGestureDown started a stroke; otherwise it goes on to
        // its usual handling.
        return capturing_;
      }
      case QEvent::MouseMove:
        if (!capturing_) return false;
        OnGestureMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
      case QEvent::MouseButtonRelease:
        // Releasing another button during a stroke does not end it.
        if (!capturing_ || static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
        OnGestureUp();
        return true;
      default:
        return false;
    }
  });

  // RefreshRow writes only to items that exist, so one empty item per binding is added before the
  // texts are filled in.
  for (std::size_t i = 0; i < shortcuts.shortcuts.size(); ++i) list_->addTopLevelItem(new QTreeWidgetItem);
  RefreshAll();
  // The command column as wide as its names (never below the template's), and the list as wide
  // as its columns: where the dialog has the room, no command is cut.
  int commands = 0;
  // The style measures each name as an item cell, so its padding is counted and not just the text.
  // This has to follow RefreshAll, which sets the names.
  QStyleOptionViewItem option;
  option.initFrom(list_);
  option.font = list_->font();
  option.features = QStyleOptionViewItem::HasDisplay;
  for (int row = 0; row < list_->topLevelItemCount(); ++row) {
    option.text = list_->topLevelItem(row)->text(0);
    commands = std::max(commands, list_->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list_).width());
  }
  // With a template width of 180 pixels and a widest name of 210, the column becomes 210; with a
  // widest name of 150 it stays at 180.
  list_->header()->resizeSection(0, std::max(units.X(120), commands));
  // Room for both frame edges and a vertical scroll bar is added, so the bar does not take space
  // from the columns.
  list_->setMinimumWidth(list_->header()->length() + 2 * list_->frameWidth() +
                         list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_));
  // The page opens with the binding controls greyed and empty until a row is selected.
  ShowBinding(-1);
}

void COperationShortcutDlg::OnDestroy() {
  // The null pointers tell the hooks and the methods that test them that the window is gone. The
  // bindings stay, so the caller can still take them back.
  list_ = nullptr;
  keyBox_ = gestureBox_ = nullptr;
  keyClear_ = gestureClear_ = nullptr;
  distance_ = nullptr;
  for (auto*& box : modifiers_) box = nullptr;
  // The release that would end a running stroke may never arrive once the window goes.
  capturing_ = false;
}

void COperationShortcutDlg::RefreshRow(int row) {
  if (!list_ || row < 0 || row >= list_->topLevelItemCount()) return;
  // Both bounds are needed: OnAllDefault replaces the vector without adding or removing list
  // items.
  if (row >= static_cast<int>(shortcuts.shortcuts.size())) return;
  const auto& binding = shortcuts.shortcuts[static_cast<std::size_t>(row)];
  QTreeWidgetItem* item = list_->topLevelItem(row);
  item->setText(0, qvl::ui::ToQString(names.command(binding.id)));
  item->setText(1, qvl::ui::ToQString(ListKeyText(binding)));
  item->setText(2, qvl::ui::ToQString(GestureText(binding.gesture)));
  item->setTextAlignment(1, Qt::AlignCenter);
  item->setTextAlignment(2, Qt::AlignCenter);
}

void COperationShortcutDlg::RefreshAll() {
  if (!list_) return;
  for (int row = 0; row < list_->topLevelItemCount(); ++row) RefreshRow(row);
}

int COperationShortcutDlg::SelectedRow() const {
  if (!list_) return -1;
  const auto selected = list_->selectedItems();
  // The list allows a single selection, so the first item is the only one.
  return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.first());
}

void COperationShortcutDlg::SelectRow(int row) {
  if (!list_) return;
  // An index out of range clears the selection; the selection signal then brings ShowBinding(-1)
  // if a row was selected before.
  if (row < 0 || row >= list_->topLevelItemCount()) {
    list_->clearSelection();
    return;
  }
  list_->setCurrentItem(list_->topLevelItem(row));
}

void COperationShortcutDlg::EnableBindingControls(bool enable) {
  // The pointers are not tested here, so this may be called only while the window exists.
  keyBox_->setEnabled(enable);
  for (QCheckBox* box : modifiers_) box->setEnabled(enable);
  keyClear_->setEnabled(enable);
  gestureBox_->setEnabled(enable);
  gestureClear_->setEnabled(enable);
}

void COperationShortcutDlg::ShowBinding(int index) {
  if (!list_) return;
  if (shortcuts.shortcuts.empty() || index < 0) {
    // Disabling comes before clearing: a box that loses the focus writes the selected row's text
    // back, and the clear calls then remove it.
    EnableBindingControls(false);
    keyBox_->clear();
    gestureBox_->clear();
    for (QCheckBox* box : modifiers_) box->setChecked(false);
    return;
  }
  if (index >= static_cast<int>(shortcuts.shortcuts.size())) return;
  const auto& binding = shortcuts.shortcuts[static_cast<std::size_t>(index)];
  EnableBindingControls(true);
  SetKeyText(binding.key, binding.mod);
  // Bit 0 is Shift, 1 is Ctrl and 2 is Alt: a mask of 5 ticks Shift and Alt.
  for (int bit = 0; bit < 3; ++bit) modifiers_[bit]->setChecked((binding.mod & (1u << bit)) != 0);
  gestureBox_->setText(qvl::ui::ToQString(GestureText(binding.gesture)));
}

void COperationShortcutDlg::SetKeyText(std::uint32_t key, std::uint32_t mod) {
  if (keyBox_) keyBox_->setText(qvl::ui::ToQString(BoxKeyText(key, mod)));
}

void COperationShortcutDlg::OnKeyBoxKey(std::uint32_t key, std::uint32_t mod) {
  if (key == 0x10 || key == 0x11 || key == 0x12) return;  // a modifier alone sets nothing
  const int row = SelectedRow();
  if (row < 0 || row >= static_cast<int>(shortcuts.shortcuts.size())) return;
  // Must come before the new values are stored, or the selected row would lose them too. If row 3
  // holds Ctrl+A (0x41, 2) and it is pressed for row 7, row 3 becomes 0, 0 and row 7 then gets
  // 0x41, 2. The pair 0, 0 means unbound, so there is nothing to take away.
  if (key != 0 || mod != 0) TakeKeyAway(shortcuts, key, mod);
  auto& binding = shortcuts.shortcuts[static_cast<std::size_t>(row)];
  binding.key = key;
  binding.mod = mod;
  SetKeyText(key, mod);
  for (int bit = 0; bit < 3; ++bit) modifiers_[bit]->setChecked((mod & (1u << bit)) != 0);
  // Any row may have lost its key, so redrawing the selected one is not enough.
  RefreshAll();
}

void COperationShortcutDlg::SetModifiers(int row) {
  if (row < 0 || row >= static_cast<int>(shortcuts.shortcuts.size())) return;
  std::uint32_t mod = 0;
  for (int bit = 0; bit < 3; ++bit) {
    // Shift and Ctrl ticked give 1 | 2 = 3.
    if (modifiers_[bit]->isChecked()) mod |= 1u << bit;
  }
  auto& binding = shortcuts.shortcuts[static_cast<std::size_t>(row)];
  // The key is copied out because binding is a reference and TakeKeyAway may zero this very row if
  // it already has the same key and modifiers. Modifiers ticked while the key is 0 are stored too,
  // although the list shows nothing for them.
  const std::uint32_t key = binding.key;
  if (key != 0 || mod != 0) TakeKeyAway(shortcuts, key, mod);
  binding.key = key;
  binding.mod = mod;
  SetKeyText(key, mod);
  RefreshAll();
}

void COperationShortcutDlg::OnKeyClear() {
  const int row = SelectedRow();
  if (row < 0) return;
  auto& binding = shortcuts.shortcuts[static_cast<std::size_t>(row)];
  // Key and modifiers go together, while the gesture stays. No other binding is touched, so one
  // row is redrawn.
  binding.key = binding.mod = 0;
  SetKeyText(0, 0);
  for (QCheckBox* box : modifiers_) box->setChecked(false);
  RefreshRow(row);
}

void COperationShortcutDlg::OnGestureClear() {
  const int row = SelectedRow();
  if (row < 0) return;
  // The key and its modifiers are left as they are.
  shortcuts.shortcuts[static_cast<std::size_t>(row)].gesture.clear();
  gestureBox_->clear();
  RefreshRow(row);
}

void COperationShortcutDlg::OnAllClear() {
  // The rows and their commands remain, and the detection distance keeps its value.
  for (auto& binding : shortcuts.shortcuts) {
    binding.key = binding.mod = 0;
    binding.gesture.clear();
  }
  RefreshAll();
  ShowBinding(-1);
}

void COperationShortcutDlg::OnAllDefault() {
  // A newly built manager carries the defaults. Its distance and bindings are copied; the
  // functions in names stay as they were set.
  const utl::ShortcutManager defaults;
  shortcuts.movement = defaults.movement;
  shortcuts.shortcuts = defaults.shortcuts;
  RefreshAll();
  ShowBinding(-1);
  // The spin box's own handler writes the same number back, which changes nothing. The test allows
  // a call without a window.
  if (distance_) distance_->setValue(shortcuts.movement);
}

void COperationShortcutDlg::OnGestureDown(QPoint point) {
  // A right press starts a stroke only while the gesture box has the focus, so elsewhere on the
  // page it keeps its usual effect.
  if (!gestureBox_ || !gestureBox_->hasFocus()) return;
  // The distance is read at each press, so a new value in the spin box counts from the next stroke
  // on.
  gesture_.Begin(shortcuts.movement, {point.x(), point.y()});
  capturing_ = true;
}

void COperationShortcutDlg::OnGestureMove(QPoint point) {
  if (!capturing_) return;
  gesture_.AddPoint({point.x(), point.y()});
  // Shows the directions found so far; the binding itself changes only on release.
  gestureBox_->setText(qvl::ui::ToQString(GestureText(gesture_.directions)));
}

void COperationShortcutDlg::OnGestureUp() {
  if (!capturing_) return;
  // Cleared before the early return below, so a stroke drawn with no row selected is dropped and
  // does not leave the page capturing.
  capturing_ = false;
  const int row = SelectedRow();
  if (row < 0) return;
  // Clearing must come before the assignment, or the new gesture could be removed again along with
  // the old holder's. A stroke without any direction skips this step but is still stored, which
  // leaves the row with no gesture.
  if (!gesture_.directions.empty()) shortcuts.ClearGesture(gesture_.directions);
  shortcuts.shortcuts[static_cast<std::size_t>(row)].gesture = gesture_.directions;
  gestureBox_->setText(qvl::ui::ToQString(GestureText(gesture_.directions)));
  RefreshAll();
}
