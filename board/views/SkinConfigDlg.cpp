/*
 * A settings page that edits a skin and, if asked, a splitter through a property grid. The grid is
 * built when the page is first shown, bound to the fields of skin, splitter and defaults.font, and
 * filled by Load. Apply takes the editors' values back, and so does the destructor. The reset and
 * the two presets change the bound fields in place and load the grid again. The font takes a
 * detour: the grid edits a LOGFONT that BuildLogFont derives from the skin and StoreFont converts
 * back.
 */
#include "board/views/SkinConfigDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/PlainText.h"

using qvl::COLORREF;
using qvl::RGB;

namespace {

// Splitter colours shared by the reset and the light preset.
constexpr qvl::COLORREF kFace = RGB(240, 240, 240);
constexpr qvl::COLORREF kBorder = RGB(208, 208, 208);

// Puts the word into the placeholder that the description explains, so "Text" gives <&TextColor/>.
std::wstring ColorDescription(const std::wstring& word) {
  return L"<&" + word + L"Color/>\r\n色の数値に置換します (例：#f0f0f0)\r\nチェックを外すと transparent に置換します";
}

}  // namespace

CSkinConfigDlg::CSkinConfigDlg(sl::PageViewState& state, std::wstring folder, COLORREF back, int nameFormat,
                               bool idCount, bool withSplitter, QWidget* parent)
    : QWidget(parent),
      skin(folder, back, nameFormat, idCount),
      state_(state),
      view_(new QTreeWidget(this)),
      grid_(*view_) {
  // The move has to wait for the body: skin is constructed from the same string in the initialiser
  // list. These values are kept so that the reset and the light preset can build a fresh skin
  // later.
  defaults.folder = std::move(folder);
  defaults.back = back;
  defaults.nameFormat = nameFormat;
  defaults.idCount = idCount;
  defaults.splitter = withSplitter;
  description_ = new QLabel(this);
  description_->setTextFormat(Qt::PlainText);
  description_->setWordWrap(true);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  description_->setFrameShape(QFrame::StyledPanel);
  description_->setMinimumHeight(description_->fontMetrics().lineSpacing() * 4);
  default_ = new QPushButton(QStringLiteral("すべてデフォルト"), this);
  details_ = new QCheckBox(QStringLiteral("詳細表示"), this);
  dark_ = new QPushButton(QStringLiteral("黒背景"), this);
  light_ = new QPushButton(QStringLiteral("白背景"), this);
  // Keeps Enter in a surrounding dialog from pressing one of these buttons, which would overwrite
  // settings.
  for (QPushButton* b : {default_, dark_, light_}) b->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(details_);
  buttons->addStretch();
  buttons->addWidget(dark_);
  buttons->addWidget(light_);
  buttons->addWidget(default_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addWidget(description_);
  layout->addLayout(buttons);

  connect(default_, &QPushButton::clicked, this, [this] {
    ResetToDefault();
    update();
  });
  connect(dark_, &QPushButton::clicked, this, [this] { ApplyDarkPreset(); });
  connect(light_, &QPushButton::clicked, this, [this] { ApplyLightPreset(); });
  connect(details_, &QCheckBox::toggled, this, [this](bool on) {
    // The shared state is updated right away, without waiting for Apply.
    state_.detail = on;
    description_->setVisible(on);
  });
  connect(view_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // A group title has no description, so choosing one empties the area.
    qvl::ui::SetPlainLabel(*description_, item ? grid_.Description(item) : std::wstring());
  });
}

// Closing the page keeps its edits. A page that was never shown has no items and no user-set
// column width, so it leaves the saved state alone. The child widgets still exist here, as
// QWidget's destructor deletes them later.
CSkinConfigDlg::~CSkinConfigDlg() {
  if (!initialised_) return;
  Apply();
  state_.nameWidth = view_->columnWidth(0);
}

void CSkinConfigDlg::showEvent(QShowEvent* event) {
  // The items are built on first showing, so values assigned to skin or splitter before that are
  // what the page displays.
  if (!initialised_) OnInitDialog();
  QWidget::showEvent(event);
}

// The hook takes precedence over the screen. Without a screen, or with a resolution that rounds to
// 0, 96 is used, which keeps the division in StoreFont valid.
int CSkinConfigDlg::PixelsPerInch() const {
  if (pixelsPerInch) return pixelsPerInch();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
  return dpi > 0 ? dpi : 96;
}

// Converts the skin's point size to a pixel height, negative for a character height: 12 points at
// 96 pixels per inch give 12 * 96 / 72 = 16, stored as -16.
void CSkinConfigDlg::BuildLogFont() {
  defaults.font = {};
  const std::u16string face(skin.font.name.begin(), skin.font.name.end());
  // The structure was zeroed just before, so copying at most LF_FACESIZE - 1 units leaves the name
  // terminated.
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), qvl::LF_FACESIZE - 1), defaults.font.lfFaceName);
  defaults.font.lfHeight = -qvl::ui::MulDiv(skin.font.point, PixelsPerInch(), 72);
}

// The reverse of BuildLogFont, and it also fills the pixel size: a height of -16 at 96 pixels per
// inch becomes 12 points and 16 pixels.
void CSkinConfigDlg::StoreFont() {
  const auto* face = defaults.font.lfFaceName;
  skin.font.name.assign(face, face + std::char_traits<char16_t>::length(face));
  const int height = static_cast<int>(defaults.font.lfHeight);
  skin.font.point = std::abs(qvl::ui::MulDiv(height, 72, PixelsPerInch()));
  skin.font.pixel = std::abs(height);
}

// The grid keeps the addresses of these colours, so the argument must be a member of skin and not
// a temporary.
void CSkinConfigDlg::AddMailColors(QTreeWidgetItem* group, const std::wstring& word, sl::MailColors& colors) {
  grid_.AddColor(group, L"メール欄なし", colors.text,
                 L"<&" + word + L"TextColor/>\r\nメール欄に文字列がないときの文字色");
  grid_.AddColor(group, L"メール欄あり", colors.link,
                 L"<&" + word + L"LinkColor/>\r\nメール欄に文字列があるときの文字色");
  grid_.AddColor(group, L"メール欄sage", colors.sage,
                 L"<&" + word + L"SageColor/>\r\nメール欄が sage のときの文字色");
}

void CSkinConfigDlg::OnInitDialog() {
  // A second run would add each row again, bound to the same fields.
  if (initialised_) return;
  initialised_ = true;
  // A negative width means that none was saved, so a width in dialog units of the current font is
  // used.
  if (state_.nameWidth >= 0) view_->setColumnWidth(0, state_.nameWidth);
  else view_->setColumnWidth(0, qvl::ui::DialogUnits(font()).X(90));
  details_->setChecked(state_.detail);
  description_->setVisible(state_.detail);
  // Must come before Load, since the font row is bound to defaults.font and not to the skin.
  BuildLogFont();

  QTreeWidgetItem* general = grid_.AddGroup(L"全般");
  grid_.AddOptions(general, L"スキン", skin.folder, defaults.folders, L"スキンフォルダ名");
  grid_.AddFont(general, L"フォント", defaults.font,
                L"<&FontName/> フォント名\r\n<&FontPoint/><&FontPixel/> フォントポイント/ピクセル");

  QTreeWidgetItem* colors = grid_.AddGroup(L"配色");
  struct ColorItem {
    const wchar_t* label;
    const wchar_t* word;
    // A reference, so that the grid binds to the skin's own field although this table is
    // temporary.
    sl::EnableColor& field;
  };
  for (const ColorItem& c : {ColorItem{L"文字", L"Text", skin.color.text}, ColorItem{L"本文", L"Message", skin.color.message},
                             ColorItem{L"リンク", L"Link", skin.color.link}, ColorItem{L"背景", L"Back", skin.color.back},
                             ColorItem{L"新着", L"New", skin.color.newly}, ColorItem{L"ボーダー", L"Border", skin.color.border},
                             ColorItem{L"スクロールバー", L"Scroll", skin.color.scroll}})
    grid_.AddNameCheckColor(colors, c.field.enable, c.label, c.field.color, ColorDescription(c.word));

  if (defaults.splitter) {
    QTreeWidgetItem* bar = grid_.AddGroup(L"スプリッタ");
    grid_.AddNumber(bar, L"幅", splitter.split, 0, 100, L"スプリッタの幅");
    auto& edge = grid_.AddCheck(bar, L"3Dエッジ", splitter.edge, L"スプリッタを立体的に表示します");
    auto& face = grid_.AddColor(bar, L"表面", splitter.face, L"スプリッタの表面の色");
    auto& border = grid_.AddColor(bar, L"ボーダーカラー", splitter.border, L"スプリッタの境界の色");
    // Inverted: while the 3D edge is checked, the two flat colours cannot be edited.
    grid_.AddDependent(edge, face, true);
    grid_.AddDependent(edge, border, true);
  }

  QTreeWidgetItem* name = grid_.AddGroup(L"名前");
  grid_.AddCombo(name, L"書式", skin.name.format, {{L"通常", 0}, {L"非デフォルト名のみ", 1}},
                 L"名前の書式を設定します\r\n非デフォルト名のみ: 板のデフォルト名を表示せず、それ以外の名前、トリップ、キャップだけを表示します");
  grid_.AddCheck(name, L"太字", skin.name.bold,
                 L"名前を太字で表示します\r\nトリップとキャップは太字になりません\r\nスキンの書式によっては反映されません");
  AddMailColors(name, L"Name", skin.name.color);
  AddMailColors(grid_.AddGroup(L"メール欄"), L"Mail", skin.mail.color);
  AddMailColors(grid_.AddGroup(L"日時"), L"Time", skin.time.color);

  QTreeWidgetItem* number = grid_.AddGroup(L"レス番号");
  grid_.AddColor(number, L"アンカー参照数0", skin.number.color.first, L"<&NumberColor/>\r\n参照されていないレス番号の色");
  grid_.AddColor(number, L"アンカー参照数1以上", skin.number.color.second, L"<&NumberColor/>\r\n参照されたレス番号の色");
  grid_.AddColor(number, L"アンカー参照数しきい値以上", skin.number.color.third,
                 L"<&NumberColor/>\r\nしきい値以上参照されたレス番号の色");
  // The upper bound is the largest 32-bit int, so in practice only negative thresholds are ruled
  // out.
  grid_.AddNumber(number, L"しきい値", skin.number.threshold, 0, 2147483647, L"参照数のしきい値");

  QTreeWidgetItem* id = grid_.AddGroup(L"ID");
  grid_.AddCheck(id, L"IDの横に発言回数を表示する", skin.id.enable, L"IDの横に発言回数を表示します");
  grid_.AddColor(id, L"発言数1", skin.id.color.first, L"<&IDColor/>\r\n発言が1回のIDの色");
  grid_.AddColor(id, L"発言数2以上", skin.id.color.second, L"<&IDColor/>\r\n発言が2回以上のIDの色");
  grid_.AddColor(id, L"発言数しきい値以上", skin.id.color.third, L"<&IDColor/>\r\n発言がしきい値以上のIDの色");
  grid_.AddNumber(id, L"しきい値", skin.id.threshold, 0, 2147483647, L"発言数のしきい値");

  // Comes last so that the rows added above and their dependents get their first values.
  grid_.Load();
}

void CSkinConfigDlg::Apply() {
  if (!initialised_) return;
  // Store has to run first: it writes the edited LOGFONT into defaults.font, which StoreFont then
  // reads. Swapped, the skin would get the previous font.
  grid_.Store();
  StoreFont();
}

void CSkinConfigDlg::ResetToDefault() {
  // Assigns into the existing object, so the addresses bound in the grid stay valid. Edits not yet
  // applied are discarded, as Load overwrites the editors.
  skin = sl::SkinConfig(defaults.folder, defaults.back, defaults.nameFormat, defaults.idCount);
  splitter = sl::DetailConfig::Splitter{6, true, kFace, kBorder};
  // The LOGFONT must be derived again from the new skin, or the grid would go on showing the old
  // font.
  BuildLogFont();
  grid_.Load();
}

void CSkinConfigDlg::ApplyDarkPreset() {
  // Takes the pending edits first. Load refreshes each row, so without this an unsaved font or
  // name format would fall back to its earlier value.
  Apply();
  // Without the 3D edge the face and border colours set next are open to editing once Load has
  // run.
  splitter.edge = false;
  splitter.face = RGB(16, 16, 16);
  splitter.border = RGB(32, 32, 32);
  // Each of these is also switched on, so a colour the user had unchecked takes part in the
  // preset.
  skin.color.text = {true, RGB(160, 160, 160)};
  skin.color.message = {true, RGB(255, 255, 255)};
  skin.color.link = {true, RGB(128, 128, 255)};
  skin.color.back = {true, RGB(16, 16, 16)};
  skin.color.newly = {true, RGB(16, 16, 64)};
  skin.color.border = {true, RGB(32, 32, 32)};
  skin.color.scroll = {true, RGB(16, 16, 16)};
  const sl::MailColors byMail{RGB(128, 255, 128), RGB(128, 128, 255), RGB(255, 128, 255)};
  skin.name.color = byMail;
  skin.mail.color = byMail;
  skin.time.color = byMail;
  skin.number.color = {RGB(128, 128, 255), RGB(255, 128, 255), RGB(255, 128, 128)};
  skin.id.color = {RGB(192, 192, 192), RGB(128, 128, 255), RGB(255, 128, 128)};
  grid_.Load();
  update();
}

void CSkinConfigDlg::ApplyLightPreset() {
  Apply();
  splitter.edge = false;
  splitter.face = kFace;
  splitter.border = kBorder;
  // A fresh skin serves as the source of colours only. The chosen folder, font, name format and
  // thresholds stay, which is the difference from ResetToDefault.
  const sl::SkinConfig d(defaults.folder, defaults.back, defaults.nameFormat, defaults.idCount);
  skin.color = d.color;
  skin.name.color = d.name.color;
  skin.mail.color = d.mail.color;
  skin.time.color = d.time.color;
  skin.number.color = d.number.color;
  skin.id.color = d.id.color;
  // Shows the new colours in the grid; skipping it would let the next Apply write the old editor
  // values back over them.
  grid_.Load();
  update();
}
