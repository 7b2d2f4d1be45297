#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>

#include "platform/text/Collation.h"
#include "platform/ui/PlainText.h"

// The named presets of a look page in an editable combo box; item i names preset i.
template <class Preset>
class CTemplateComboBox : public QComboBox {
public:
  static constexpr int kGeneratedNames = 100;

  explicit CTemplateComboBox(QWidget* parent = nullptr) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
  }

  // Adds the preset under the edit text, or under the first free "カスタム%d" when that text is
  // empty or already taken (in any letter case); nothing when all hundred are taken.
  void AddTemplate(std::shared_ptr<Preset> preset) {
    std::wstring name = qvl::ui::FromQString(currentText());
    if (name.empty() || Contains(name)) {
      name.clear();
      for (int i = 1; i <= kGeneratedNames && name.empty(); ++i) {
        const std::wstring candidate = L"カスタム" + std::to_wstring(i);
        if (!Contains(candidate)) name = candidate;
      }
      if (name.empty()) return;
      if (lineEdit()) lineEdit()->setText(qvl::ui::ToQString(name));
    }
    addItem(qvl::ui::ToQString(name));
    presets_.push_back(std::move(preset));
    setCurrentIndex(count() - 1);
  }

  // Appends a stored preset as it is, selecting nothing (filling the combo from the settings).
  void AddPreset(const std::wstring& name, std::shared_ptr<Preset> preset) {
    addItem(qvl::ui::ToQString(name));
    presets_.push_back(std::move(preset));
  }

  // Deletes the selected preset and selects the same index again (none after the last).
  void DeleteSelected() {
    const int index = currentIndex();
    if (index < 0 || index >= count()) return;
    const QString edit = currentText();
    removeItem(index);
    presets_.erase(presets_.begin() + index);
    setCurrentIndex(index < count() ? index : -1);
    if (currentIndex() < 0 && lineEdit()) lineEdit()->setText(edit);
  }

  std::shared_ptr<Preset> GetSelected() const {
    const int index = currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= presets_.size()) return {};
    return presets_[static_cast<std::size_t>(index)];
  }

  void ForEachTemplate(const std::function<void(const std::wstring&, const std::shared_ptr<Preset>&)>& each) const {
    for (int i = 0; i < count() && static_cast<std::size_t>(i) < presets_.size(); ++i)
      each(qvl::ui::FromQString(itemText(i)), presets_[static_cast<std::size_t>(i)]);
  }

private:
  bool Contains(const std::wstring& name) const {
    for (int i = 0; i < count(); ++i) {
      if (qvl::text::EqualsIgnoringCase(qvl::ui::FromQString(itemText(i)), name)) return true;
    }
    return false;
  }

  std::vector<std::shared_ptr<Preset>> presets_;
};
