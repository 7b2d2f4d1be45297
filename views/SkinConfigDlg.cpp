/*
 * Edits a skin's font, colours, thresholds and name format, and optionally a splitter's look,
 * through a property grid. Each row is tied to a setting by a pair of functions kept in bindings_:
 * Load runs the first of each pair to fill the rows, and Apply runs the second to store them. The
 * font makes an extra step through a LOGFONT-style record in defaults, converted by BuildLogFont
 * and StoreFont. Rows are built at the first show, and until then Apply does nothing. Code that
 * changes skin or splitter directly must call Load afterwards, or the next Apply overwrites the
 * change with the old row values.
 */
#include "views/SkinConfigDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/ui/DialogUnits.h"
#include "platform/ui/PropertyGrid.h"
#include "platform/ui/PropertyItem.h"

using qvl::COLORREF;
using qvl::RGB;

namespace {

// Shared by ResetToDefault and ApplyLightPreset, so both give the splitter the same two colours.
constexpr qvl::COLORREF kFace = RGB(240, 240, 240);
constexpr qvl::COLORREF kBorder = RGB(208, 208, 208);

std::wstring ColorDescription(const std::wstring& word) {
  return L"<&" + word + L"Color/>\r\n色の数値に置換します (例：#f0f0f0)\r\nチェックを外すと transparent に置換します";
}

}  // namespace

// skin is built from folder in the initialiser list, before the body moves folder into defaults.
// state is kept by reference and written again in the destructor, so it must outlive this page.
CSkinConfigDlg::CSkinConfigDlg(sl::PageViewState& state, std::wstring folder, COLORREF back, int nameFormat,
                               bool idCount, bool withSplitter, QWidget* parent)
    : QWidget(parent),
      skin(folder, back, nameFormat, idCount),
      state_(state),
      grid_(new qvl::ui::PropertyGrid(this)) {
  defaults.folder = std::move(folder);
  defaults.back = back;
  defaults.nameFormat = nameFormat;
  defaults.idCount = idCount;
  defaults.splitter = withSplitter;
  default_ = new QPushButton(QStringLiteral("すべてデフォルト"), this);
  details_ = new QCheckBox(QStringLiteral("詳細表示"), this);
  dark_ = new QPushButton(QStringLiteral("黒背景"), this);
  light_ = new QPushButton(QStringLiteral("白背景"), this);
  // Inside a QDialog, push buttons are auto-default and Enter could trigger one; here that would
  // replace the user's settings.
  for (QPushButton* b : {default_, dark_, light_}) b->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(details_);
  buttons->addStretch();
  buttons->addWidget(dark_);
  buttons->addWidget(light_);
  buttons->addWidget(default_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);

  connect(default_, &QPushButton::clicked, this, [this] {
    ResetToDefault();
    update();
  });
  connect(dark_, &QPushButton::clicked, this, [this] { ApplyDarkPreset(); });
  connect(light_, &QPushButton::clicked, this, [this] { ApplyLightPreset(); });
  connect(details_, &QCheckBox::toggled, this, [this](bool on) {
    state_.detail = on;
    grid_->SetDescriptionVisible(on);
  });
}

CSkinConfigDlg::~CSkinConfigDlg() {
  // A page that was never shown has no rows and no measured column, so state_ must keep its
  // earlier width. The grid is a child widget and is destroyed after this body, so it can still be
  // read here.
  if (!initialised_) return;
  Apply();
  state_.nameWidth = grid_->ChosenNameColumnWidth();
}

void CSkinConfigDlg::showEvent(QShowEvent* event) {
  // Building is put off until now so that folders, skin and splitter values set after construction
  // still reach the rows.
  if (!initialised_) OnInitDialog();
  QWidget::showEvent(event);
}

int CSkinConfigDlg::PixelsPerInch() const {
  // A caller's function, when set, takes precedence over the screen. Otherwise the screen's value
  // is rounded to the nearest integer, and 96 stands in when there is no screen or the result is
  // not positive.
  if (pixelsPerInch) return pixelsPerInch();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
  return dpi > 0 ? dpi : 96;
}

void CSkinConfigDlg::BuildLogFont() {
  defaults.font = {};
  const std::u16string face(skin.font.name.begin(), skin.font.name.end());
  // The name is cut to leave room for the terminating zero, which the reset of the record above
  // has already put there.
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), qvl::LF_FACESIZE - 1), defaults.font.lfFaceName);
  // A negative height means character height in the LOGFONT convention. 12 points at 96 pixels per
  // inch give 12 * 96 / 72 = 16, stored as -16.
  defaults.font.lfHeight = -qvl::ui::MulDiv(skin.font.point, PixelsPerInch(), 72);
}

// The reverse of BuildLogFont: -16 at 96 pixels per inch becomes 12 points and 16 pixels. The
// absolute value accepts heights of either sign. Both directions must use the same pixels per
// inch, or the point size would drift.
void CSkinConfigDlg::StoreFont() {
  const auto* face = defaults.font.lfFaceName;
  skin.font.name.assign(face, face + std::char_traits<char16_t>::length(face));
  const int height = static_cast<int>(defaults.font.lfHeight);
  skin.font.point = std::abs(qvl::ui::MulDiv(height, 72, PixelsPerInch()));
  skin.font.pixel = std::abs(height);
}

// Adds the row to its group and registers how it is loaded and stored. Bindings run in the order
// they were added, and they keep the bare item pointer, so a bound row must not be removed from
// the grid while they are in use.
CSkinConfigDlg::Item* CSkinConfigDlg::Bind(Item* group, Item* item, std::function<void(Item&)> load,
                                           std::function<void(const Item&)> store) {
  group->AddSubItem(item);
  bindings_.push_back({item, std::move(load), std::move(store)});
  return item;
}

CSkinConfigDlg::Item* CSkinConfigDlg::AddGroup(const std::wstring& name) {
  Item* group = Item::Group(name);
  grid_->AddProperty(group);
  return group;
}

// Both functions capture value by reference, long after this call returns. It must therefore be
// part of a member such as skin or splitter, never a local. Assigning a whole new config to skin
// is fine, since its fields keep their addresses.
CSkinConfigDlg::Item* CSkinConfigDlg::AddColor(Item* group, const std::wstring& name, COLORREF& value,
                                               const std::wstring& description) {
  return Bind(group, Item::Color(name, value, description), [&value](Item& item) { item.SetColorValue(value); },
              [&value](const Item& item) { value = item.ColorValue(); });
}

CSkinConfigDlg::Item* CSkinConfigDlg::AddNumber(Item* group, const std::wstring& name, int& value, int low, int high,
                                                const std::wstring& description) {
  Item* item = Item::Number(name, value, description);
  item->SetRange(low, high);
  // Loading shows the value as it is; storing clamps it to the row's limits. With a range of 0 to
  // 100, a row holding 150 stores 100.
  return Bind(group, item, [&value](Item& row) { row.SetNumberValue(value); },
              [&value](const Item& row) { value = std::clamp(row.NumberValue(), row.Minimum(), row.Maximum()); });
}

CSkinConfigDlg::Item* CSkinConfigDlg::AddCheck(Item* group, const std::wstring& name, bool& value,
                                               const std::wstring& description) {
  return Bind(group, Item::Bool(name, value, description), [&value](Item& item) { item.SetBoolValue(value); },
              [&value](const Item& item) { value = item.BoolValue(); });
}

// The group is needed because row names repeat: the threshold row has the same name under the
// response number and the ID groups. Returns null when no such row exists, which includes the time
// before the first show.
qvl::ui::PropertyItem* CSkinConfigDlg::Find(const std::wstring& group, const std::wstring& name) const {
  for (int g = 0; g < grid_->TopLevelCount(); ++g) {
    Item* top = grid_->TopLevelItem(g);
    if (top->Name() != group) continue;
    for (int i = 0; i < top->childCount(); ++i) {
      auto* item = static_cast<Item*>(top->child(i));
      if (item->Name() == name) return item;
    }
  }
  return nullptr;
}

void CSkinConfigDlg::Load() {
  // Overwrites what the rows hold, so edits not yet stored by Apply are lost.
  for (const Binding& b : bindings_) b.load(*b.item);
}

void CSkinConfigDlg::AddMailColors(Item* group, const std::wstring& word, sl::MailColors& colors) {
  AddColor(group, L"メール欄なし", colors.text,
                 L"<&" + word + L"TextColor/>\r\nメール欄に文字列がないときの文字色");
  AddColor(group, L"メール欄あり", colors.link,
                 L"<&" + word + L"LinkColor/>\r\nメール欄に文字列があるときの文字色");
  AddColor(group, L"メール欄sage", colors.sage,
                 L"<&" + word + L"SageColor/>\r\nメール欄が sage のときの文字色");
}

void CSkinConfigDlg::OnInitDialog() {
  // The flag is set before the rows are built, so a repeated call cannot add a second set of rows
  // and bindings.
  if (initialised_) return;
  initialised_ = true;
  grid_->SetNameColumnWidth(state_.nameWidth);  // -1 keeps the grid's own: as wide as its names
  details_->setChecked(state_.detail);
  // Called explicitly because setChecked emits toggled only on a change: with detail false the box
  // is already unchecked and the handler would not run.
  grid_->SetDescriptionVisible(state_.detail);
  // Must precede the font row below, which is created from defaults.font.
  BuildLogFont();

  Item* general = AddGroup(L"全般");
  Item* folder = Item::Choice(L"スキン", 0, L"スキンフォルダ名");
  // Each choice is numbered by the count so far, giving 0, 1, 2 in the order of the folders.
  for (const std::wstring& name : defaults.folders) folder->AddChoice(name, static_cast<int>(folder->Choices().size()));
  // The folder is matched and stored by its text, so the choice numbers never leave the grid. The
  // row starts at choice 0, and the Load at the end selects the real folder.
  Bind(
      general, folder,
      [this](Item& item) {
        // A folder not offered (gone since) stays chosen rather than silently becoming another.
        if (!item.SelectChoice(skin.folder) && item.AddChoice(skin.folder, static_cast<int>(item.Choices().size())))
          item.SelectChoice(skin.folder);
      },
      [this](const Item& item) { skin.folder = item.ChoiceText(); });
  // Bound to defaults.font rather than skin.font; StoreFont carries the result over to skin
  // afterwards.
  Bind(general,
       Item::Font(L"フォント", defaults.font,
                  L"<&FontName/> フォント名\r\n<&FontPoint/><&FontPixel/> フォントポイント/ピクセル"),
       [this](Item& item) { item.SetFontValue(defaults.font); },
       [this](const Item& item) { defaults.font = item.FontValue(); });

  Item* colors = AddGroup(L"配色");
  struct ColorItem {
    const wchar_t* label;
    const wchar_t* word;
    sl::EnableColor& field;
  };
  for (const ColorItem& c : {ColorItem{L"文字", L"Text", skin.color.text}, ColorItem{L"本文", L"Message", skin.color.message},
                             ColorItem{L"リンク", L"Link", skin.color.link}, ColorItem{L"背景", L"Back", skin.color.back},
                             ColorItem{L"新着", L"New", skin.color.newly}, ColorItem{L"ボーダー", L"Border", skin.color.border},
                             ColorItem{L"スクロールバー", L"Scroll", skin.color.scroll}})
  {
    Item* item = Item::Color(c.label, c.field.color, ColorDescription(c.word));
    item->SetNameCheck(true);
    // Refers to the field inside skin, which outlives the loop. Capturing c instead would leave
    // the functions with a reference to a temporary of the loop's list.
    sl::EnableColor& field = c.field;
    Bind(
        colors, item,
        [&field](Item& row) {
          row.SetCheck(field.enable);
          row.SetColorValue(field.color);
        },
        [&field](const Item& row) {
          field.enable = row.Check();
          field.color = row.ColorValue();
        });
  }

  // Without the splitter group no binding touches splitter, so Apply leaves it as it is.
  if (defaults.splitter) {
    Item* bar = AddGroup(L"スプリッタ");
    AddNumber(bar, L"幅", splitter.split, 0, 100, L"スプリッタの幅");
    Item* edge = AddCheck(bar, L"3Dエッジ", splitter.edge, L"スプリッタを立体的に表示します");
    edge->AddDependent(AddColor(bar, L"表面", splitter.face, L"スプリッタの表面の色"), true);
    edge->AddDependent(AddColor(bar, L"ボーダーカラー", splitter.border, L"スプリッタの境界の色"), true);
  }

  Item* name = AddGroup(L"名前");
  Item* format = Item::Choice(L"書式", skin.name.format, L"名前の書式を設定します\r\n非デフォルト名のみ: 板のデフォルト名を表示せず、それ以外の名前、トリップ、キャップだけを表示します");
  format->AddChoice(L"通常", 0);
  format->AddChoice(L"非デフォルト名のみ", 1);
  Bind(
      name, format, [this](Item& item) { item.SetNumberValue(skin.name.format); },
      [this](const Item& item) { skin.name.format = item.NumberValue(); });
  AddCheck(name, L"太字", skin.name.bold,
                 L"名前を太字で表示します\r\nトリップとキャップは太字になりません\r\nスキンの書式によっては反映されません");
  AddMailColors(name, L"Name", skin.name.color);
  AddMailColors(AddGroup(L"メール欄"), L"Mail", skin.mail.color);
  AddMailColors(AddGroup(L"日時"), L"Time", skin.time.color);

  Item* number = AddGroup(L"レス番号");
  AddColor(number, L"アンカー参照数0", skin.number.color.first, L"<&NumberColor/>\r\n参照されていないレス番号の色");
  AddColor(number, L"アンカー参照数1以上", skin.number.color.second, L"<&NumberColor/>\r\n参照されたレス番号の色");
  AddColor(number, L"アンカー参照数しきい値以上", skin.number.color.third,
                 L"<&NumberColor/>\r\nしきい値以上参照されたレス番号の色");
  // The upper limit is the largest 32-bit signed integer, so in effect the clamp only stops
  // negatives: -1 would be stored as 0.
  AddNumber(number, L"しきい値", skin.number.threshold, 0, 2147483647, L"参照数のしきい値");

  Item* id = AddGroup(L"ID");
  AddCheck(id, L"IDの横に発言回数を表示する", skin.id.enable, L"IDの横に発言回数を表示します");
  AddColor(id, L"発言数1", skin.id.color.first, L"<&IDColor/>\r\n発言が1回のIDの色");
  AddColor(id, L"発言数2以上", skin.id.color.second, L"<&IDColor/>\r\n発言が2回以上のIDの色");
  AddColor(id, L"発言数しきい値以上", skin.id.color.third, L"<&IDColor/>\r\n発言がしきい値以上のIDの色");
  AddNumber(id, L"しきい値", skin.id.threshold, 0, 2147483647, L"発言数のしきい値");

  Load();
}

void CSkinConfigDlg::Apply() {
  if (!initialised_) return;
  for (const Binding& b : bindings_) b.store(*b.item);
  // Has to follow the loop, because the font row's binding has just written defaults.font, which
  // this converts into skin.font.
  StoreFont();
}

// Edits still in the rows are dropped without an Apply, since all of skin and splitter is replaced
// anyway. BuildLogFont must run before Load, or the font row would show the previous font. Before
// the first show there are no bindings and Load does nothing; the rows built later pick up the new
// values.
void CSkinConfigDlg::ResetToDefault() {
  skin = sl::SkinConfig(defaults.folder, defaults.back, defaults.nameFormat, defaults.idCount);
  splitter = sl::SplitterConfig{6, true, kFace, kBorder};
  BuildLogFont();
  Load();
}

void CSkinConfigDlg::ApplyDarkPreset() {
  // Stores pending edits first. The preset sets colours and the splitter edge, and the Load at the
  // end refills all rows, so a font or threshold just edited would otherwise revert.
  Apply();
  splitter.edge = false;
  splitter.face = RGB(16, 16, 16);
  splitter.border = RGB(32, 32, 32);
  skin.color.text = {true, RGB(160, 160, 160)};
  skin.color.message = {true, RGB(255, 255, 255)};
  skin.color.link = {true, RGB(128, 128, 255)};
  skin.color.back = {true, RGB(16, 16, 16)};
  skin.color.newly = {true, RGB(16, 16, 64)};
  skin.color.border = {true, RGB(32, 32, 32)};
  skin.color.scroll = {true, RGB(16, 16, 16)};
  // One set serves the name, mail and time groups alike.
  const sl::MailColors byMail{RGB(128, 255, 128), RGB(128, 128, 255), RGB(255, 128, 255)};
  skin.name.color = byMail;
  skin.mail.color = byMail;
  skin.time.color = byMail;
  skin.number.color = {RGB(128, 128, 255), RGB(255, 128, 255), RGB(255, 128, 128)};
  skin.id.color = {RGB(192, 192, 192), RGB(128, 128, 255), RGB(255, 128, 128)};
  Load();
  update();
}

void CSkinConfigDlg::ApplyLightPreset() {
  Apply();
  // The edge goes off here too, whereas ResetToDefault turns it on; the splitter's width is kept.
  splitter.edge = false;
  splitter.face = kFace;
  splitter.border = kBorder;
  // A fresh default config serves as the source of the colours. Copying only its colour parts
  // leaves the folder, font, bold flag, name format and thresholds as the user has them.
  const sl::SkinConfig d(defaults.folder, defaults.back, defaults.nameFormat, defaults.idCount);
  skin.color = d.color;
  skin.name.color = d.name.color;
  skin.mail.color = d.mail.color;
  skin.time.color = d.time.color;
  skin.number.color = d.number.color;
  skin.id.color = d.id.color;
  Load();
  update();
}
