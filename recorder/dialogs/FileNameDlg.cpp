/*
 * Edits the file-name template and its two conversion flags while showing the name they give.
 * OnInitDialog copies the members into the controls and OnDestroy copies them back as the showing
 * ends. In between, a change of the template text or a click on a check box leads to
 * UpdatePreview, which passes the live text, the flag members and the clock to PreviewName. Preset
 * and code insertion only change the template box and leave the rest to its signal.
 */
#include "recorder/dialogs/FileNameDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"

CFileNameDlg::CFileNameDlg(QWidget* parent) : EditorDialog(parent, false) {
  setWindowTitle(QStringLiteral("ファイル名"));
  // The same table feeds the command handlers and the menu bar, so a code added to CodeMenu
  // reaches both. Dispatch goes by id alone, so the ids must stay unique across the popups.
  MapCodeCommands(dispatcher_, CodeMenu(), [this](const std::wstring& code) { InsertCodeAtCaret(code); });
  FillMenuBar(*MenuBar(), CodeMenuItems(CodeMenu()), &dispatcher_);

  auto* format = new QGroupBox(QStringLiteral("ファイル名の書式"), this);
  preview_ = new QLineEdit(format);
  preview_->setReadOnly(true);
  template_ = new QLineEdit(format);
  presets_ = new QComboBox(format);
  apply_ = AddButton(QStringLiteral("適用"));
  apply_->setParent(format);
  auto* formatLayout = new QGridLayout(format);
  formatLayout->addWidget(preview_, 0, 0, 1, 3);
  formatLayout->addWidget(template_, 1, 0, 1, 3);
  formatLayout->addWidget(new QLabel(QStringLiteral("テンプレート"), format), 2, 0);
  formatLayout->addWidget(presets_, 2, 1);
  formatLayout->addWidget(apply_, 2, 2);
  formatLayout->setColumnStretch(1, 1);

  auto* conversion = new QGroupBox(QStringLiteral("文字変換"), this);
  underbarBox_ = new QCheckBox(QStringLiteral("半角スペースをアンダーバーに変換する"), conversion);
  fullWidthBox_ = new QCheckBox(QStringLiteral("特殊文字 \\\"./:*?<>|;, を全角文字に変換する"), conversion);
  auto* note = new QLabel(QStringLiteral("※全角文字にしない場合はアンダーバーに変換"), conversion);
  auto* conversionLayout = new QVBoxLayout(conversion);
  conversionLayout->addWidget(underbarBox_);
  conversionLayout->addWidget(fullWidthBox_);
  conversionLayout->addWidget(note);

  ok_ = AddButton(QStringLiteral("OK"));
  cancel_ = AddButton(QStringLiteral("キャンセル"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  // With no status bar the base class leaves the placing to this layout, which has to reserve the
  // strip for the menu bar itself.
  layout->setMenuBar(MenuBar());
  layout->addWidget(format);
  layout->addWidget(conversion);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // The box index doubles as the index into Presets() in OnApplyPreset, so the entries must keep
  // the table's order.
  for (const auto& preset : Presets()) presets_->addItem(qvl::ui::ToQString(preset.name));

  connect(template_, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
  // clicked, unlike toggled, is not emitted by setChecked, so loading the boxes in OnInitDialog
  // does not come through here.
  connect(underbarBox_, &QCheckBox::clicked, this, [this](bool on) {
    underbar = on ? 1 : 0;
    UpdatePreview();
  });
  connect(fullWidthBox_, &QCheckBox::clicked, this, [this](bool on) {
    fullwidth = on ? 1 : 0;
    UpdatePreview();
  });
  connect(apply_, &QPushButton::clicked, this, [this] { OnApplyPreset(); });
  connect(ok_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDOK); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(qvl::ui::IDCANCEL); });
}

const std::vector<CFileNameDlg::Preset>& CFileNameDlg::Presets() {
  static const std::vector<Preset> presets = {
      {L"デフォルト", L"$0 $Y$M$D $w $h$m$s $x"},
      {L"チャンネル詳細1", L"$0 $Y$M$D $w $h$m$s $7$8$9"},
      {L"チャンネル詳細2", L"$0($Y$M$D$w$h$m$s)$A$8$4$5$6"},
      {L"漢字", L"$0 $Y年$M月$D日($W)$h時$m分$s秒 $7$8$9"},
  };
  return presets;
}

const std::vector<CodeMenuPopup>& CFileNameDlg::CodeMenu() {
  static const std::vector<CodeMenuPopup> menu = {
      {L"日付/時刻(&1)",
       {{33318, L"$Y", L"4桁の西暦"},
        {33317, L"$y", L"2桁の西暦"},
        {0, L"", L""},
        {33314, L"$M", L"月"},
        {33315, L"$D", L"日"},
        {0, L"", L""},
        {33341, L"$w", L"英字の曜日"},
        {33320, L"$W", L"漢字の曜日"},
        {0, L"", L""},
        {33323, L"$h", L"時"},
        {33324, L"$m", L"分"},
        {33325, L"$s", L"秒"},
        {33326, L"$x", L"ミリ秒"}}},
      {L"チャンネル情報(&2)",
       {{33328, L"$0", L"チャンネル名"},
        {33329, L"$1", L"ジャンル"},
        {33330, L"$2", L"詳細"},
        {33331, L"$3", L"コメント"},
        {0, L"", L""},
        {33332, L"$4", L"アーティスト"},
        {33333, L"$5", L"タイトル"},
        {33334, L"$6", L"アルバム"},
        {0, L"", L""},
        {33335, L"$7", L"[ジャンル - 詳細]"},
        {33336, L"$8", L"「コメント」"},
        {33337, L"$9", L"アーティスト タイトル アルバム"},
        {0, L"", L""},
        {33338, L"$A", L"[ジャンル-詳細]"},
        {33339, L"$B", L"ジャンル-詳細"},
        {33340, L"$C", L"ジャンル 詳細"}}},
      {L"その他(&3)", {{33131, L"$$", L"$"}}},
  };
  return menu;
}

void CFileNameDlg::OnInitDialog() {
  template_->setText(qvl::ui::ToQString(templ));
  presets_->setCurrentIndex(0);
  underbarBox_->setChecked(underbar != 0);
  fullWidthBox_->setChecked(fullwidth != 0);
  // Needed although setText above can trigger an update: text equal to that of the last showing
  // emits no textChanged, while the time or the flags may have changed.
  UpdatePreview();
  const auto units = Units();
  // Grows the designed size where the layout needs more, per direction: 480 x 310 with a hint of
  // 500 x 300 gives 500 x 310.
  const QSize size = QSize(units.X(322), units.Y(188)).expandedTo(sizeHint());
  setFixedSize(size);
  PlaceWindow(size);
  template_->setFocus();
}

std::wstring CFileNameDlg::PreviewName(const std::wstring& templ, bool fullWidth, bool underbar,
                                       const FileNameTime& time) {
  std::wstring expanded;
  // A template that cannot be expanded gives an empty name. Sanitizing comes after the expansion,
  // so it also covers characters brought in by the values.
  if (!ExpandFileNameTemplate(templ, expanded, FileNameValues{}, time)) return {};
  std::wstring name;
  SanitizeFileName(name, expanded, fullWidth, underbar);
  return name;
}

void CFileNameDlg::UpdatePreview() {
  const std::wstring name =
      PreviewName(qvl::ui::FromQString(template_->text()), fullwidth != 0, underbar != 0, clock());
  preview_->setText(qvl::ui::ToQString(name));
}

void CFileNameDlg::OnApplyPreset() {
  const int index = presets_->currentIndex();
  // currentIndex is -1 when the box has no current entry. A valid preset replaces the whole
  // template, and textChanged then refreshes the preview.
  if (index < 0 || index >= static_cast<int>(Presets().size())) return;
  template_->setText(qvl::ui::ToQString(Presets()[index].templ));
}

// The :: is required: inside the class the member's name hides the free function with two
// parameters.
void CFileNameDlg::InsertCodeAtCaret(const std::wstring& code) { ::InsertCodeAtCaret(*template_, code); }

void CFileNameDlg::OnDestroy() {
  templ = qvl::ui::FromQString(template_->text());
  // The click handlers already keep the flags current; reading the boxes again also picks up a
  // state set by setChecked.
  underbar = underbarBox_->isChecked() ? 1 : 0;
  fullwidth = fullWidthBox_->isChecked() ? 1 : 0;
}
