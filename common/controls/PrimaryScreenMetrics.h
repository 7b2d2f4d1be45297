#pragma once

namespace sl {

// Takes the primary screen's vertical resolution and rectangle as the settings' screen metrics
// (font heights, the first window's place). Called once the application object exists and
// before any settings are made or read; without a screen the defaults stay.
void TakePrimaryScreenMetrics();

}  // namespace sl
