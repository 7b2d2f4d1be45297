#pragma once

#include <QFont>

#include <functional>
#include <optional>
#include <string>

#include "recorder/settings/RecorderSettings.h"

class QLineEdit;
class QWidget;

// The font a stored record names, at its point size. An empty face keeps the application's.
QFont FontOf(const qvl::settings::FontSetting& setting);
// The record of a chosen font; what a QFont cannot say (character set, quality) is kept from base.
qvl::settings::FontSetting FontSettingOf(const QFont& font, const qvl::settings::FontSetting& base);
// The face name as the pages show it: cut at the first NUL and to at most 31 characters.
std::wstring FaceNameOf(const qvl::LOGFONTW& font);
// Shows the record's face name in the edit, drawn in that font (an empty face: the family used).
void ShowFaceName(QLineEdit& edit, const qvl::settings::FontSetting& setting);

// The font dialog on the current record (screen fonts, no effects); nullopt when cancelled.
std::optional<qvl::settings::FontSetting> ChooseFont(QWidget* parent, const qvl::settings::FontSetting& current);
// Tests answer the font dialog here instead of opening it; an empty hook opens it again.
void SetFontChooserHook(
    std::function<std::optional<qvl::settings::FontSetting>(const qvl::settings::FontSetting& current)> hook);
