#pragma once

#include <QDialog>

#include "platform/ui/MessageBox.h"
#include "recorder/dialogs/AllConfigDlg.h"
#include "recorder/dialogs/VisualDlg.h"
#include "recorder/settings/OptionValues.h"
#include "recorder/settings/RecorderSettings.h"
#include "testing/main/TempDir.h"

// The settings of a new program folder of the test's own.
struct NewProgramFolder {
  static qvl::settings::SettingsEnvironment In(const qvl::testing::TempDir& dir) {
    qvl::settings::SettingsEnvironment environment;
    environment.folder = dir.path();
    return environment;
  }
  qvl::testing::TempDir dir;
  qvl::settings::RecorderSettings settings{In(dir)};
};

// The option dialog shown on them, as its command shows it; cancelled at the end.
struct ShownOptionDialog : NewProgramFolder {
  ShownOptionDialog() {
    settings.LoadSettings();
    qvl::settings::OptionValues values;
    qvl::settings::OptionValues::CopyIn(settings, values);
    dialog.CopyFromValues(values);
    dialog.OnInitDialog();
    dialog.show();
  }
  ~ShownOptionDialog() { dialog.done(QDialog::Rejected); }
  CAllConfigDlg dialog{settings};
};

// The display dialog shown on them; cancelled at the end.
struct ShownDisplayDialog : NewProgramFolder {
  ShownDisplayDialog() {
    settings.ReadVisualXml();
    dialog.LoadFrom(settings);
    dialog.OnInitDialog();
    dialog.show();
  }
  ~ShownDisplayDialog() { dialog.done(qvl::ui::IDCANCEL); }
  CVisualDlg dialog;
};
