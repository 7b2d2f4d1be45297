#pragma once

class CCustomListCtrl;

namespace qvl::settings {
class RecorderSettings;
}

// The channel list's look from the display settings, as the editors, option pages and display
// pages give it to their lists: selection, link colour, spacing, gradient, grid lines and the
// default colours; link colouring and underlining off. Recomputes the list's layout.
void ApplyChannelListLook(CCustomListCtrl& list, const qvl::settings::RecorderSettings& settings);

// The same look for the main window's lists; withLinks (the channel and download lists) also
// takes link colouring and underlining from the settings.
void ApplyMainListLook(CCustomListCtrl& list, const qvl::settings::RecorderSettings& settings, bool withLinks);
