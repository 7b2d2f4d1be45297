#pragma once

#include <functional>
#include <optional>

#include "platform/types/WinTypes.h"

class QWidget;

// The colour dialog, opened on the current colour; nullopt when the user cancels.
std::optional<qvl::COLORREF> ChooseColor(QWidget* parent, qvl::COLORREF current);

// Tests answer the colour dialog here instead of opening it; an empty hook opens it again.
void SetColorChooserHook(std::function<std::optional<qvl::COLORREF>(qvl::COLORREF current)> hook);
