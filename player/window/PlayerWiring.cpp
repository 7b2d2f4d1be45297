#include "player/window/PlayerWiring.h"

#include "player/settings/GlobalValues.h"
#include "player/window/MainDlg.h"
#include "player/window/OpenFileDlg.h"
#include "player/window/VersionDlg.h"

PlayerEngine MakePlayerEngine(gl::GlobalValues&) {
  PlayerEngine engine;
  return engine;
}

void WirePlayerWindow(gl::GlobalValues& global, CMainDlg& dialog) {
  dialog.runOpenDialog = [&global, &dialog](std::wstring& address) {
    auto& size = global.config.dialog.file;
    COpenFileDlg open(&dialog);
    open.width = size.width;
    open.height = size.height;
    const bool ok = open.DoModal(address) == QDialog::Accepted;
    size.width = open.width;
    size.height = open.height;
    if (ok) address = open.result;
    return ok;
  };
  dialog.runAbout = [&global, &dialog] {
    CVersionDlg about(global.config.detail.browser, &dialog);
    about.exec();
  };
}
