/*
 * Provides a fixture that runs the option dialog over a settings store in a temporary folder.
 * Values travel from the settings into an OptionValues, from there into the dialog, and back the
 * same way after OK. Open and Close make that trip without an event loop, while RunOptions goes
 * through the dialog's own run. The hooks installed by SetUp note their requests in `asked` and
 * `played` and answer from optional members that a test fills in beforehand.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/AllConfigDlg.h"
#include "recorder/settings/OptionValues.h"
#include "recorder/settings/RecorderSettings.h"
#include "testing/main/TempDir.h"

// A settings store in a temp folder and one option dialog over it, with choosers that answer
// from the test and record what they were asked.
class ConfigTest : public ::testing::Test {
protected:
  ConfigTest() : settings(Environment(dir.path())) {}

  void SetUp() override {
    ConfigHooks hooks;
    // The answer is read when the hook is called, so a test can change it between two requests.
    hooks.chooseFile = [this](QWidget*, const std::wstring& filter) {
      asked.push_back(filter);
      return fileAnswer;
    };
    hooks.chooseFolder = [this](QWidget*, const std::wstring& title, const std::wstring& start) {
      asked.push_back(title + L"|" + start);
      return fileAnswer;
    };
    hooks.editPattern = [this](QWidget*, const std::wstring& title, const std::wstring& pattern) {
      asked.push_back(title + L"|" + pattern);
      return patternAnswer;
    };
    hooks.chooseColor = [this](QWidget*, qvl::COLORREF initial) {
      asked.push_back(std::to_wstring(initial));
      return colorAnswer;
    };
    hooks.editFileName = [this](QWidget*, FileNameChoice& choice) {
      asked.push_back(choice.filename);
      // With no answer set, the hook returns false and leaves the choice untouched.
      if (!fileNameAnswer) return false;
      choice = *fileNameAnswer;
      return true;
    };
    hooks.playSound = [this](const std::wstring& path) { played.push_back(path); };
    hooks.trackMenu = [this](QMenu& menu) {
      if (menuChoice) menuChoice(menu);
    };
    dialog.SetHooks(hooks);
  }

  static qvl::settings::SettingsEnvironment Environment(const std::filesystem::path& folder) {
    qvl::settings::SettingsEnvironment environment;
    environment.folder = folder;
    return environment;
  }

  // One run without the event loop: copied in, shown, ended, copied back after OK.
  void Open() {
    qvl::settings::OptionValues::CopyIn(settings, values);
    // Set after CopyIn, so the dialog sees the test's flag whatever CopyIn left there.
    values.balloonTimeOffered = balloonTimeOffered;
    dialog.CopyFromValues(values);
    dialog.OnInitDialog();
  }
  void Close(bool ok) {
    // The dialog has to finish first, as its values are copied out afterwards. After Cancel
    // nothing is copied, so values and settings stay as they were.
    dialog.done(ok ? QDialog::Accepted : QDialog::Rejected);
    if (!ok) return;
    dialog.CopyToValues(values);
    values.CopyOut(settings);
  }
  // The main window's options command, as far as the settings go.
  bool RunOptions() {
    qvl::settings::OptionValues::CopyIn(settings, values);
    if (!dialog.RunOptions(values)) return false;
    values.CopyOut(settings);
    return true;
  }

  std::string SavedProfile() {
    EXPECT_TRUE(settings.SaveProfileXml());
    // Read in binary mode, so the text has the exact line endings that were saved.
    std::ifstream in(dir.path() / "Quorvel.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  template <class Page>
  static void Type(Page& page, int id, const std::wstring& text) {
    // The page type is a template parameter, so the `template` keyword is needed for Control<...>
    // to parse as a template call.
    page.template Control<QLineEdit>(id)->setText(qvl::ui::ToQString(text));
  }
  template <class Page>
  static std::wstring TextOf(Page& page, int id) {
    return qvl::ui::FromQString(page.template Control<QLineEdit>(id)->text());
  }
  template <class Page>
  static void Click(Page& page, int id) {
    page.template Control<QAbstractButton>(id)->click();
  }
  template <class Page>
  static bool Enabled(Page& page, int id) {
    return page.template Control<QWidget>(id)->isEnabled();
  }
  template <class Page>
  static bool Checked(Page& page, int id) {
    return page.template Control<QAbstractButton>(id)->isChecked();
  }

  // Declared first because members are built in order; the comma expression makes the call and
  // then yields true.
  bool qt = (QtTestApp(), true);  // before any widget
  // Comes before the settings, whose constructor takes its path. Members are destroyed in reverse,
  // so the folder outlives the settings and the dialog.
  qvl::testing::TempDir dir;
  qvl::settings::RecorderSettings settings;
  CAllConfigDlg dialog{settings};
  qvl::settings::OptionValues values;
  bool balloonTimeOffered = true;
  std::vector<std::wstring> asked;
  std::vector<std::wstring> played;
  // Serves both the file and the folder chooser; left empty, they return no path.
  std::optional<std::wstring> fileAnswer;
  std::optional<std::wstring> patternAnswer;
  std::optional<qvl::COLORREF> colorAnswer;
  std::optional<FileNameChoice> fileNameAnswer;
  std::function<void(QMenu&)> menuChoice;
};
