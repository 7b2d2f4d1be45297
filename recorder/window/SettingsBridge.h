#pragma once

namespace qvl::settings {
class RecorderSettings;
}
struct WindowSettings;

// Copies between the settings store and the window's view of it: read after loading, written
// back (placement, tab order, last option page, list columns, search history) before each save.
void ReadWindowSettings(const qvl::settings::RecorderSettings& store, WindowSettings& window);
void WriteWindowSettings(const WindowSettings& window, qvl::settings::RecorderSettings& store);
