/*
 * Fills the callbacks of the engine and the main window with lambdas that hold references, so the
 * player and the keep-awake object have to live as long as those callbacks can be called.
 */
#include "player/window/DesktopWiring.h"

#include "platform/system/KeepAwake.h"
#include "player/engine/DSPlayer.h"
#include "player/window/MainDlg.h"

void BindFilterPages(dsp::DSPlayer& player, PlayerEngine& engine) {
  engine.getFilters = [&player](std::vector<std::pair<std::wstring, bool>>& out) {
    std::vector<dsp::GraphManager::FilterEntry> filters;
    // The caller's list is cleared only after a successful read, so a failure leaves it as it was.
    if (!player.getFilters(filters)) return false;
    out.clear();
    for (const auto& f : filters) out.emplace_back(f.name, f.hasPropertyPages);
    return true;
  };
  engine.showFilterProperty = [&player](std::size_t index, const std::function<void(const dsp::FilterPage&)>& frame) {
    return player.showFilterProperty(index, frame);
  };
}

void WireKeepAwake(qvl::system::KeepAwake& awake, CMainDlg& dialog) {
  dialog.keepAwake = [&awake] { awake.Poke(); };
  dialog.allowIdle = [&awake] { awake.Release(); };
}
