// The editors and the filter editor at the size they open with, with the desktop's font and
// with a larger one: each label, check box, button, picker and choice shows whole.
#include <QApplication>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/tests/QtTestApp.h"
#include "platform/ui/tests/ShownWhole.h"
#include "recorder/dialogs/ConfigReserveDlg.h"
#include "recorder/dialogs/EditorDlg.h"
#include "recorder/dialogs/EditorDlg2.h"
#include "recorder/dialogs/FileNameDlg.h"
#include "recorder/dialogs/FormatEditorDlg.h"
#include "recorder/dialogs/LineFormatDlg.h"
#include "recorder/dialogs/TextDlg.h"
#include "recorder/dialogs/VersionDlg.h"

namespace editor_layout_test {

template <class Dialog>
std::vector<std::string> CutControlsOf() {
  Dialog dialog;
  if constexpr (requires { dialog.OnInitDialog(); }) dialog.OnInitDialog();  // fills and places it
  dialog.show();
  QCoreApplication::processEvents();
  return CutControls(dialog);
}

TEST(EditorLayout, EveryEditorShowsItsControlsWholeAtItsSize) {
  QtTestApp();
  const std::vector<std::pair<const char*, std::function<std::vector<std::string>()>>> editors = {
      {"CEditorDlg", CutControlsOf<CEditorDlg>},           {"CEditorDlg2", CutControlsOf<CEditorDlg2>},
      {"CFileNameDlg", CutControlsOf<CFileNameDlg>},       {"CFormatEditorDlg", CutControlsOf<CFormatEditorDlg>},
      {"CLineFormatDlg", CutControlsOf<CLineFormatDlg>},   {"CTextDlg", CutControlsOf<CTextDlg>},
      {"CVersionDlg", CutControlsOf<CVersionDlg>},
  };
  AtTheDesktopsFontAndALargerOne([&](int percent) {
    for (const auto& [name, cut] : editors) EXPECT_EQ(cut(), std::vector<std::string>{}) << name << " at " << percent << "%";
    CConfigReserveDlg filterEditor;
    filterEditor.show();
    for (QTabWidget* tabs : {filterEditor.ConditionTabs(), filterEditor.ActionTabs()})
      EXPECT_EQ(CutControlsOfTabs(*tabs), std::vector<std::string>{}) << "filter editor at " << percent << "%";
  });
}

}  // namespace editor_layout_test
