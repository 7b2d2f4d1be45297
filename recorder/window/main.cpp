// Quorvel: one instance per user; the main window; the end action once it has closed.
#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "platform/file/ProgramFolder.h"
#include "platform/file/XdgUserDir.h"
#include "platform/process/HeapTrim.h"
#include "platform/system/PowerAction.h"
#include "platform/text/Locale.h"
#include "platform/text/Utf8.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/ui/ProgramStart.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/SessionEnd.h"
#include "platform/ui/StartupNotification.h"
#include "platform/ui/WindowHandle.h"
#include "recorder/dialogs/AllConfigDlg.h"
#include "recorder/dialogs/TextDlg.h"
#include "recorder/dialogs/VersionDlg.h"
#include "recorder/dialogs/VisualDlg.h"
#include "recorder/settings/OptionValues.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/settings/StoreChannelSettings.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/ProgramLaunch.h"
#include "recorder/window/SingleInstance.h"
#include "recorder/window/WindowMessages.h"
#ifdef QVL_TEST_INSTANCE_PLACES
#include "testing/qt/FocusTrail.h"
#endif

int main(int argc, char** argv) {
  // What a refresh of a large list frees, on its own thread, can go back to the system.
  qvl::process::KeepHeapReturnable();
  // Before the application object: Qt takes both out of the environment for its own windows.
  const SingleInstance::HandedStart launched = SingleInstance::HandedStart::FromEnvironment();
  qvl::ui::ProgramStart::BeforeApplication();
  QApplication application(argc, argv);
  // After the application object, which takes the C locale from the environment ("C" when LANG
  // is unset).
  qvl::text::InitGlobalLocale();
  application.setApplicationName(QStringLiteral("Quorvel"));
  qvl::ui::ProgramStart::AfterApplication();
  qvl::ui::SetProgramIdentity(QStringLiteral("io.github.quorvel.Quorvel"));
  application.setQuitOnLastWindowClosed(false);

#ifdef QVL_TEST_INSTANCE_PLACES
  qvl::testing::InstallFocusTrail();
  // The build the program tests start: its starts meet in the tests' own places only.
  const std::filesystem::path places = QVL_TEST_INSTANCE_PLACES;
  SingleInstance instance("Quorvel", SingleInstance::Places{places / "run-user", places});
#else
  SingleInstance instance("Quorvel", SingleInstance::PlacesUnder(std::getenv("QUORVEL_INSTANCE_PLACES")));
#endif
  qvl::ui::WindowHandle window;
  instance.onShowRequest = [&window, &application](const SingleInstance::HandedStart& start) {
    // A Wayland compositor lets a window come to the front with the start's token only.
    if (!start.activationToken.empty() && QGuiApplication::platformName() == QLatin1String("wayland"))
      qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(start.activationToken));
    window.PostApp(kMsgShowInstance);
    // The launcher shows the start as busy until it is said to be over: once the window is raised.
    if (!start.startupId.empty())
      QTimer::singleShot(0, &application, [id = start.startupId] { qvl::ui::StartupNotification::End(id); });
  };
  switch (instance.Acquire(launched)) {
    case SingleInstance::kSecond:
      return 0;
    case SingleInstance::kUnguarded: {
      // Nobody else can stop this start: it goes on, only without the check, and says so.
      const std::wstring text =
          L"二重起動の確認に使えるフォルダがありません\n" + instance.Problem() + L"\n確認なしで起動します";
      std::fprintf(stderr, "Quorvel: %s\n", qvl::text::ToUtf8(text).c_str());
      qvl::ui::MessageBox(nullptr, text, L"Quorvel", qvl::ui::MB_OK | qvl::ui::MB_ICONWARNING);
      break;
    }
    case SingleInstance::kFirst:
      break;
  }

  const auto folders = qvl::file::ProgramFolder::Find("Quorvel");
  qvl::settings::SettingsEnvironment environment;
  environment.folder = folders.folder;
  // Installed, recordings go where the user looks for videos; a copy of the build's folder keeps
  // them beside itself.
  if (!folders.BesideProgram()) environment.recordingFolder = qvl::file::XdgUserDir::Find("VIDEOS", "Videos") / "Quorvel";
  // A first start centres the window on this screen's work area and takes the desktop's
  // selection colours.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    environment.desktop = qvl::ui::ToRect(area);
  }
  const QPalette palette = QApplication::palette();
  const auto colour = [](const QColor& c) { return qvl::RGB(static_cast<qvl::BYTE>(c.red()), static_cast<qvl::BYTE>(c.green()), static_cast<qvl::BYTE>(c.blue())); };
  environment.highlight = colour(palette.color(QPalette::Highlight));
  environment.highlightText = colour(palette.color(QPalette::HighlightedText));
  // The store outlives the application object, whose workers may read it until they are joined.
  qvl::settings::RecorderSettings store(environment);
  store.LoadSettings();
  CMainApp app(store);
  app.programFolder = folders.folder;
  app.resourceFolder = folders.resources;
  // The channel directory reads its settings (ended threshold, network) through this view.
  ChannelSettings::SetCurrent(std::make_shared<qvl::settings::StoreChannelSettings>(store));
  app.saveSettings = [&store] { return store.SaveSettings(); };
  CMainDlg dialog(app);
  window = dialog.Handle();
  app.mainWindow = window;
  app.notifications = &dialog.notifications;
  dialog.onEnded = [&application] { application.quit(); };
  // One option dialog for the window's whole life; it remembers its tab and its editors' sizes.
  CAllConfigDlg options(store, &dialog);
  dialog.runOptionsDialog = [&options](qvl::settings::OptionValues& values) { return options.RunOptions(values); };
  // One display dialog too: it opens again at the page shown last. OK puts its values into the
  // store, which the window then applies and saves.
  CVisualDlg display(&dialog);
  dialog.runDisplayDialog = [&display, &store, &dialog](int page) {
    if (display.Run(store, page)) dialog.ApplyViewSettings();
  };
  dialog.runAbout = [&dialog, &store, &app] {
    CVersionDlg about(&dialog);
    about.openUrl = [&store, &app](const std::wstring& url) {
      std::wstring failure;
      OpenUrlWithBrowser(store, url, false, app.ProgramBase(), &failure);
      app.ShowLaunchFailure(failure);
    };
    about.DoModal();
  };
  // One text window as well: it reopens with the size it had when last closed.
  CTextDlg textWindow(&dialog);
  dialog.showTextWindow = [&textWindow](const std::wstring& title, const std::wstring& text) {
    textWindow.title = title;
    textWindow.SetText(text);
    textWindow.DoModal();
  };

  // Logout, SIGTERM and SIGHUP close the window as the exit command does, so nothing is lost.
  qvl::ui::SessionEnd sessionEnd([&dialog] { dialog.OnEndSession(); });

  app.StartPeerCastIfNotRunning(app.settings.peercastBasePath);
  dialog.PlaceBeforeShowing();
  if (!(app.settings.tasktrayStart && dialog.startHidden)) dialog.show();
  // Inside the event loop, so a close during the first-start message still ends the program.
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.OnInitDialog(); });
  application.exec();

  app.mainWindow = {};
  if (app.shutdownRequested) qvl::system::PowerAction::Run(app.settings.shutdownOperationType);
  return 0;
}
