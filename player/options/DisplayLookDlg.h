/*
 * Builds a page of controls around a Record and a live Preview. Helpers such as AddColor and
 * AddNumber file a widget under its id, connect its edits to Write and queue a function that shows
 * its field. Refresh runs those functions and copies `config` to the preview, while Write makes
 * the same small edit in both records. A derived page gives the simple look and adds its controls
 * in the Build hooks, which OnInitDialog calls.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/types/WinTypes.h"
#include "platform/ui/DialogUnits.h"
#include "common/controls/ColorButton.h"
#include "common/controls/FontButton.h"
#include "common/options/OptionPage.h"
#include "player/window/TemplateComboBox.h"

// The design of the look pages: every control writes its field into the working copy and into
// the preview's copy and repaints the preview; "すべてデフォルト", "シンプル" and a chosen preset
// replace the working copy; the presets go back into `presets` when the page's window goes.
template <class Record, class Preview>
class CDisplayLookDlg : public COptionPage {
public:
  using Presets = std::vector<std::pair<std::wstring, Record>>;
  using Field = std::function<qvl::COLORREF&(Record&)>;

  // These ids are keys of the control map and, as text, the widgets' object names. A derived page
  // needs other numbers for its own controls.
  static constexpr int kFont = 1088;
  static constexpr int kMarginX = 1111;
  static constexpr int kMarginY = 1113;
  static constexpr int kText = 1094;
  static constexpr int kDefault = 1059;
  static constexpr int kSimple = 1137;
  static constexpr int kPresets = 2000;
  static constexpr int kAdd = 2001;
  static constexpr int kDelete = 1019;

  // previewWidth and previewHeight in dialog units.
  CDisplayLookDlg(int templateId, int previewWidth, int previewHeight)
      : COptionPage(templateId), previewWidth_(previewWidth), previewHeight_(previewHeight) {}
  // The write-back runs while the page's members still exist.
  ~CDisplayLookDlg() override { COptionPage::Destroy(); }

  Record config;    // the working copy
  Presets presets;  // the named presets, rebuilt when the window goes

  // Null while the page has no window, as is Combo().
  Preview* SampleView() const { return preview_; }
  const Record& PreviewCopy() const { return previewCopy_; }
  CTemplateComboBox<Record>* Combo() const { return combo_; }
  // A control by its dialog id; null when the page has none or no window.
  template <class Widget = QWidget>
  Widget* Control(int id) const {
    const auto it = controls_.find(id);
    // The cast also gives null when the id belongs to a widget of another type.
    return it == controls_.end() ? nullptr : dynamic_cast<Widget*>(it->second);
  }

  // Works without a window too: there are then no show functions to run, and PushPreview returns
  // early. The named presets stay as they are.
  void OnAllDefault() {
    config = Record();
    Refresh();
  }
  void OnSimple() {
    config = SimpleLook();
    Refresh();
  }
  void OnPresetChosen() {
    // With nothing selected the working copy is left alone.
    if (const auto chosen = combo_->GetSelected()) {
      config = *chosen;  // a snapshot: later edits leave the preset alone
      Refresh();
    }
  }
  // Adds a copy of the working record, so later edits do not reach the new preset.
  void OnAdd() { combo_->AddTemplate(std::make_shared<Record>(config)); }
  void OnDelete() { combo_->DeleteSelected(); }

protected:
  virtual Record SimpleLook() const = 0;
  // The page's colour buttons, in "配色", and its further controls.
  virtual void BuildColours(QGridLayout& grid) = 0;
  // Optional: a page without further controls keeps this empty version.
  virtual void BuildFurther(QGridLayout&) {}

  void OnInitDialog() override {
    // The show functions hold bare widget pointers, so none from an earlier window may be left
    // when Refresh runs.
    controls_.clear();
    shows_.clear();
    QWidget* page = Window();
    const qvl::ui::DialogUnits units(page->font());
    auto* outer = new QVBoxLayout(page);
    auto* look = new QGroupBox(QStringLiteral("外観"), page);
    outer->addWidget(look);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(look);
    preview_ = new Preview(look);
    preview_->setObjectName(QStringLiteral("1085"));
    preview_->setFixedSize(units.X(previewWidth_), units.Y(previewHeight_));
    column->addWidget(preview_, 0, Qt::AlignHCenter);

    auto* groups = new QHBoxLayout;
    auto* colours = new QGroupBox(QStringLiteral("配色"), look);
    auto* colourGrid = new QGridLayout(colours);
    // Runs before the font, margin and preset controls exist; a derived page can count on the
    // window, the preview and the grid it is given.
    BuildColours(*colourGrid);
    groups->addWidget(colours);
    auto* fontBox = new QGroupBox(QStringLiteral("フォント"), look);
    auto* fontGrid = new QGridLayout(fontBox);
    AddFont(*fontGrid);
    AddLabel(*fontGrid, QStringLiteral("文字色"), 1, 0);
    AddColor(*fontGrid, kText, QStringLiteral("t1"), [](Record& r) -> qvl::COLORREF& { return r.text[0]; }, 1, 1);
    groups->addWidget(fontBox);
    column->addLayout(groups);

    // Each number takes a label column and a box column, so the margins fill columns 0 to 3 of row
    // 0. BuildFurther gets the same grid and has to place its controls around them.
    auto* numbers = new QGridLayout;
    AddNumber(*numbers, kMarginX, QStringLiteral("横マージン"), 0, 100, &Record::marginX, 0, 0);
    AddNumber(*numbers, kMarginY, QStringLiteral("縦マージン"), 0, 100, &Record::marginY, 0, 2);
    BuildFurther(*numbers);
    column->addLayout(numbers);

    auto* row = new QHBoxLayout;
    auto* defaults = Button(QStringLiteral("すべてデフォルト"), kDefault, [this] { OnAllDefault(); });
    auto* simple = Button(QStringLiteral("シンプル"), kSimple, [this] { OnSimple(); });
    combo_ = new CTemplateComboBox<Record>(Window());
    combo_->setObjectName(QString::number(kPresets));
    // The list is filed by hand, as Register would do it, and has no show function because it is
    // no field of the record.
    controls_[kPresets] = combo_;
    combo_->setMinimumContentsLength(8);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* add = Button(QStringLiteral("追加"), kAdd, [this] { OnAdd(); });
    auto* remove = Button(QStringLiteral("削除"), kDelete, [this] { OnDelete(); });
    row->addWidget(defaults);
    row->addWidget(simple);
    row->addWidget(combo_, 1);
    row->addWidget(add);
    row->addWidget(remove);
    column->addLayout(row);

    // Needs the controls of the Build hooks and helpers in place, since it runs the show functions
    // they queued.
    Refresh();
    for (const auto& [name, record] : presets) {
      // The list gets its own copies; adding or deleting there reaches `presets` when the window
      // goes.
      combo_->AddPreset(name, std::make_shared<Record>(record));
    }
    // Qt selects the first item put into an empty combo box. Clearing the selection keeps the page
    // from naming a preset that was not chosen.
    combo_->setCurrentIndex(-1);
    // `activated` comes from the user's choice, not from setCurrentIndex, so filling the list does
    // not replace `config`.
    QObject::connect(combo_, &QComboBox::activated, Window(), [this](int) { OnPresetChosen(); });
  }

  void OnDestroy() override {
    // Rebuilt from the list, which is why the list must still exist here; `config` needs no such
    // step, as Write keeps it current.
    presets.clear();
    combo_->ForEachTemplate([this](const std::wstring& name, const std::shared_ptr<Record>& record) {
      presets.emplace_back(name, *record);
    });
    // The widgets go with the window, so the pointers and the functions that captured them are
    // dropped as well.
    controls_.clear();
    shows_.clear();
    preview_ = nullptr;
    combo_ = nullptr;
  }

public:
  // Shows the working copy in every control and in the preview.
  void Refresh() {
    // Setting a box emits its change signal, which leads back to Write. The flag makes Write
    // return, so showing a record does not alter it: a margin of 150 appears as 100 in its box,
    // yet `config` keeps 150 until the user changes the box.
    updating_ = true;
    for (const auto& show : shows_) show();
    updating_ = false;
    previewCopy_ = config;
    PushPreview();
  }

  // `edit` runs twice, once per record, so it should do no more than set its field. It is finished
  // when Write returns, which is why callers may capture locals by reference.
  void Write(const std::function<void(Record&)>& edit) {
    if (updating_) return;
    edit(config);
    edit(previewCopy_);
    PushPreview();
  }

  // Using an id twice makes the map point to the later widget. The map does not own the widgets;
  // their Qt parents do.
  void Register(int id, QWidget* widget) {
    widget->setObjectName(QString::number(id));
    controls_[id] = widget;
  }
  // Queued functions run in order on each Refresh until the window goes, so whatever they capture
  // must last that long.
  void OnShow(std::function<void()> show) { shows_.push_back(std::move(show)); }

  // `field` returns a reference into whichever record it is given, so one function serves to read
  // `config` and to write both copies. It is captured by value because the handlers outlive this
  // call.
  CColorButton* AddColor(QGridLayout& grid, int id, const QString& caption, Field field, int row, int column) {
    auto* button = new CColorButton(Window());
    button->setText(caption);
    const qvl::ui::DialogUnits units(Window()->font());
    button->setFixedSize(units.X(20), units.Y(14));
    Register(id, button);
    grid.addWidget(button, row, column);
    // After the button's own dialog: a cancelled one leaves its colour as it was.
    QObject::connect(button, &QPushButton::clicked, Window(), [this, button, field] {
      const qvl::COLORREF colour = button->color;
      Write([&field, colour](Record& r) { field(r) = colour; });
    });
    OnShow([this, button, field] {
      button->color = field(config);
      button->update();
    });
    return button;
  }

  // Groups of buttons over `color`, each under its label; a button's caption is its entry + 1.
  struct ColourGroup {
    QString label;
    // The entry counts from 0 and has to lie within the record's `color`.
    std::vector<std::pair<int, int>> buttons;  // dialog id, entry of `color`
  };
  void AddColours(QGridLayout& grid, const std::vector<ColourGroup>& groups) {
    // Runs on across the groups. With groups of 2, 1 and 1 buttons, the labels start at columns 0,
    // 2 and 3, and the count ends at 4.
    int column = 0;
    for (const ColourGroup& group : groups) {
      AddLabel(grid, group.label, 0, column, static_cast<int>(group.buttons.size()));
      for (const auto& [id, entry] : group.buttons) {
        AddColor(grid, id, QString::number(entry + 1),
                 [entry](Record& r) -> qvl::COLORREF& { return r.color[static_cast<std::size_t>(entry)]; }, 1, column++);
      }
    }
    // The empty column after the last button takes the spare width, so the buttons stay together
    // on the left.
    grid.setColumnStretch(column, 1);
  }

  void AddLabel(QGridLayout& grid, const QString& text, int row, int column, int span = 1) {
    grid.addWidget(new QLabel(text, Window()), row, column, 1, span);
  }

  QSpinBox* AddNumber(QGridLayout& grid, int id, const QString& label, int minimum, int maximum, int Record::*field,
                      int row, int column) {
    auto* box = new QSpinBox(Window());
    box->setRange(minimum, maximum);
    box->setAlignment(Qt::AlignRight);
    box->setGroupSeparatorShown(false);
    Register(id, box);
    // An empty label still leaves its column free; the box sits at column + 1 either way.
    if (!label.isEmpty()) grid.addWidget(new QLabel(label, Window()), row, column);
    grid.addWidget(box, row, column + 1);
    // The up-down's bounded position is stored, never the typed text.
    QObject::connect(box, &QSpinBox::valueChanged, Window(),
                     [this, field](int value) { Write([field, value](Record& r) { r.*field = value; }); });
    OnShow([this, box, field] { box->setValue(config.*field); });
    return box;
  }

  // `also` is for effects beyond the record, such as enabling other controls. It runs on a toggle
  // and on each Refresh, even when the value has not changed.
  QCheckBox* AddCheck(QGridLayout& grid, int id, const QString& label, bool Record::*field, int row, int column,
                      std::function<void(bool)> also = {}) {
    auto* box = new QCheckBox(label, Window());
    Register(id, box);
    grid.addWidget(box, row, column);
    QObject::connect(box, &QCheckBox::toggled, Window(), [this, field, also](bool on) {
      Write([field, on](Record& r) { r.*field = on; });
      if (also) also(on);
    });
    // If the box changes here, `toggled` already calls `also`, and the line below calls it again.
    // Write is held back during a Refresh but `also` is not, so it must bear being repeated with
    // the same value.
    OnShow([this, box, field, also] {
      box->setChecked(config.*field);
      if (also) also(config.*field);
    });
    return box;
  }

  // A font button; the preview takes its sample font from the copy's `font`.
  CFontButton* AddFont(QGridLayout& grid, int id = kFont, qvl::LOGFONTW Record::*field = &Record::font,
                       int row = 0, int column = 0) {
    auto* button = new CFontButton(Window());
    Register(id, button);
    // The button spans two columns, so the next free one is column + 2.
    grid.addWidget(button, row, column, 1, 2);
    QObject::connect(button, &QPushButton::clicked, Window(), [this, button, field] {
      qvl::LOGFONTW chosen;
      // When no font is picked, neither record is touched and the preview is not redrawn.
      if (!button->PickFont(chosen)) return;
      Write([field, &chosen](Record& r) { r.*field = chosen; });
    });
    OnShow([this, button, field] { button->SetLogFont(config.*field); });
    return button;
  }

private:
  void PushPreview() {
    // Refresh may be called while no window exists.
    if (!preview_) return;
    // The preview's own copy, its sample font (and so its bar height) from the copy's font.
    if constexpr (requires(Preview& p, const Record& r) { p.SetLook(r); }) {
      // Chosen at compile time: a Preview that has SetLook gets the record through it, any other
      // must offer SetConfig.
      preview_->SetLook(previewCopy_);
    } else {
      preview_->SetConfig(previewCopy_);
    }
    preview_->update();
  }

  // Makes a command button: it is filed by id like the fields, but has no show function, and its
  // click goes straight to `click`.
  QPushButton* Button(const QString& text, int id, std::function<void()> click) {
    auto* button = new QPushButton(text, Window());
    Register(id, button);
    QObject::connect(button, &QPushButton::clicked, Window(), [click = std::move(click)] { click(); });
    return button;
  }

  int previewWidth_;
  int previewHeight_;
  Preview* preview_ = nullptr;
  CTemplateComboBox<Record>* combo_ = nullptr;
  // Follows `config` through Refresh and Write, so the preview is fed from a record of its own.
  Record previewCopy_;
  std::map<int, QWidget*> controls_;
  std::vector<std::function<void()>> shows_;
  // True just while Refresh runs the show functions.
  bool updating_ = false;
};
