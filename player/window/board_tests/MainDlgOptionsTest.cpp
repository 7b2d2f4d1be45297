// The options command of the real main window with the real engine: the option dialog as the
// program wires it, driven while it runs, and what reaches the picture, the live settings and
// the settings file.
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <regex>

#include "player/options/DetailEndDlg.h"
#include "player/options/OperationShortcutDlg.h"
#include "player/options/OptionDlg.h"
#include "player/options/VideoAdjustDlg.h"
#include "player/engine/PeerCastManager.h"
#include "player/window/FrameDlg.h"
#include "player/window/board_tests/PlayerWindowRig.h"

namespace main_dlg_options_test {

using namespace player_window_rig;
using Scroll = sl::ProcAmpRange::Scroll;

// An attribute of the first element of that name in the settings file's text; -1 when absent.
int Attribute(const std::string& file, const std::string& element, const std::string& name) {
  std::smatch m;
  const std::regex pattern("<" + element + "\\b[^>]*\\b" + name + "=\"(-?\\d+)\"");
  return std::regex_search(file, m, pattern) ? std::stoi(m[1]) : -1;
}

using MainDlgOptions = PlayerWindowRig;

TEST_F(MainDlgOptions, VideoPagePreviewsOnThePictureCancelRestoresItAndSaveWritesTheSection) {
  ASSERT_TRUE(Play(clip_));
  ASSERT_FALSE(Live().video.procamp);
  dsp::IBaseVideoRenderer::ProcAmpRanges ranges;
  ASSERT_TRUE(Answered([&] { return Player().getProcAmpRanges(ranges); }));
  const auto& b = ranges[CVideoAdjustDlg::kBrightness];
  const auto& k = ranges[CVideoAdjustDlg::kContrast];
  const int brighter = b.defaultValue + 25 * b.step, stronger = k.defaultValue + 50 * k.step;
  ASSERT_LE(brighter, b.maximum);

  // A preview reaches the picture; Cancel puts the live values back on it. Each call into the
  // engine (the ranges and values the dialog asks for, each preview, the values a Cancel gives
  // back) is dropped while the engine is busy: a dropped one is done again.
  int previewed = 0;
  bool barsOn = false, filled = false;
  for (int round = 0; round < 5 && !(barsOn && filled); ++round) {
    Options([&](COptionDlg& options) {
      auto& page = ShowPage<CVideoAdjustDlg>(options, L"映像調整");
      barsOn = page.Bar(CVideoAdjustDlg::kBrightness)->isEnabled() && page.ResetButton(CVideoAdjustDlg::kHue)->isEnabled();
      filled = page.config.procamp && page.config.brightness == b.defaultValue;
      if (barsOn && filled) {
        UntilTaken([&] { page.OnScroll(CVideoAdjustDlg::kBrightness, Scroll::ThumbTrack, brighter); },
                   [&] { return Picture().brightness == brighter; });
        previewed = Picture().brightness;
      }
      emit page.NominalList()->activated(1);
      emit page.ResizerList()->activated(2);  // "Bilinear"
      options.reject();
    });
  }
  const auto cancelled = [&](const std::function<bool()>& applied) {
    return UntilTaken([&] { Options([](COptionDlg& options) { options.reject(); }); }, applied);
  };
  EXPECT_TRUE(cancelled([&] { return Picture().brightness == b.defaultValue; }));
  EXPECT_TRUE(barsOn) << "the colour controls wait for a playback that is already there";
  EXPECT_TRUE(filled);
  EXPECT_EQ(previewed, brighter);
  // The live record was filled from the engine when the dialog opened ("init" off).
  EXPECT_TRUE(Live().video.procamp);
  EXPECT_EQ(Live().video.brightness, b.defaultValue);
  EXPECT_EQ(Picture().brightness, b.defaultValue);
  EXPECT_EQ(Live().video.nominalRange, 0);
  EXPECT_EQ(Live().video.resizer, 0);

  // "保存" writes the section at once; the Cancel after it keeps the saved values on the picture.
  std::string saved;
  Options([&](COptionDlg& options) {
    auto& page = ShowPage<CVideoAdjustDlg>(options, L"映像調整");
    page.OnScroll(CVideoAdjustDlg::kBrightness, Scroll::ThumbTrack, brighter);
    emit page.ResizerList()->activated(2);
    page.SaveButton()->click();
    saved = SettingsFile();
    options.reject();
  });
  EXPECT_EQ(Attribute(saved, "procamp", "brightness"), brighter) << saved.substr(0, 600);
  EXPECT_EQ(Attribute(saved, "resizer", "type"), 4);
  EXPECT_TRUE(cancelled([&] { return Picture().brightness == brighter; }));
  EXPECT_EQ(Live().video.brightness, brighter);
  EXPECT_EQ(Picture().brightness, brighter);

  // OK takes the page's values into the live settings only.
  EXPECT_TRUE(UntilTaken([&] {
    Options([&](COptionDlg& options) {
      auto& page = ShowPage<CVideoAdjustDlg>(options, L"映像調整");
      page.OnScroll(CVideoAdjustDlg::kContrast, Scroll::ThumbTrack, stronger);
      options.accept();
    });
  }, [&] { return Picture().contrast == stronger; }));
  EXPECT_EQ(Live().video.contrast, stronger);
  EXPECT_EQ(Picture().contrast, stronger);
  EXPECT_EQ(Attribute(SettingsFile(), "procamp", "contrast"), k.defaultValue);

  // Closing keeps the saved section, not the live one.
  dialog_->close();
  const std::string file = SettingsFile();
  EXPECT_EQ(Attribute(file, "procamp", "brightness"), brighter);
  EXPECT_EQ(Attribute(file, "procamp", "contrast"), k.defaultValue);
}

TEST_F(MainDlgOptions, OkBringsBackOnlyTheOptionSectionsAndTheEndPageWritesTheFileAtOnce) {
  ASSERT_TRUE(Play(clip_));
  const fs::path next = media_ / "next.flv";
  fs::copy_file(clip_, next);
  Live().audio.volume = 50;

  std::string afterSound;
  qvl::RECT normal;
  Options([&](COptionDlg& options) {
    // While the dialog is open the window plays on: folder play moves to the next file.
    ASSERT_TRUE(dialog_->OpenStream(qvl::file::FromPath(next), L"", L"", false, false));
    network::ChannelInfo info;  // as the channel manager last read it
    info.name = L"テストチャンネル";
    services_->peercast->info.Set(info);
    Live().audio.volume = 77;
    auto& end = ShowPage<CDetailEndDlg>(options, L"終了時");
    end.Button(CDetailEndDlg::kSoundCurrent)->click();
    afterSound = SettingsFile();
    dialog_->move(dialog_->x() + 30, dialog_->y() + 20);
    dialog_->GetNormalWindowRect(normal);
    end.Button(CDetailEndDlg::kWindowCurrent)->click();
    // Options of the sections OK brings back: the channel's name as the status line shows it,
    // the JPEG quality of snapshots.
    auto& information = options.Config().display.information;
    information.rules[sl::InformationConfig::kName] = {utl::ReplaceElement(true, L"", L"テスト", L"本番")};
    information.status[sl::InformationConfig::kName] = true;
    options.Config().detail.snapshot.jpegQuality = 55;
    options.accept();
  });
  EXPECT_EQ(Attribute(afterSound, "audio", "volume"), 77) << afterSound.substr(0, 400);
  EXPECT_EQ(Live().recent.path, qvl::file::FromPath(next));
  EXPECT_EQ(Live().audio.volume, 77);
  EXPECT_EQ(Live().placement, normal);
  EXPECT_EQ(Live().detail.snapshot.jpegQuality, 55);
  EXPECT_EQ(services_->peercast->TitleText().rfind(L"本番チャンネル", 0), 0u)
      << QString::fromStdWString(services_->peercast->TitleText()).toStdString();
  const std::string file = SettingsFile();
  EXPECT_EQ(Attribute(file, "snapshot", "jpegQuality"), 55);
  EXPECT_EQ(Attribute(file, "placement", "left"), normal.left);
  EXPECT_EQ(Attribute(file, "placement", "bottom"), normal.bottom);
}

// A gesture drawn with the right button over the shortcut page's gesture box (the box hands the
// mouse to the page) becomes the selected command's; after OK the window runs it.
TEST_F(MainDlgOptions, GestureDrawnOnTheShortcutPageRunsItsCommandAfterOk) {
  ASSERT_TRUE(Play(clip_));
  std::vector<int> drawn;
  Options([&](COptionDlg& options) {
    auto& page = ShowPage<COperationShortcutDlg>(options, L"ショートカット");
    int row = -1;
    for (std::size_t i = 0; i < page.shortcuts.shortcuts.size(); ++i)
      if (page.shortcuts.shortcuts[i].id == 32812) row = static_cast<int>(i);  // "一時停止"
    ASSERT_GE(row, 0);
    page.SelectRow(row);
    CShortcutEdit* box = page.GestureBox();
    box->setFocus();
    ASSERT_TRUE(ServeEventsUntil([&] { return box->hasFocus(); }));
    auto mouse = [&](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent e(type, QPointF(at), QPointF(box->mapToGlobal(at)), button, held, Qt::NoModifier);
      QApplication::sendEvent(box, &e);
    };
    const QPoint start(box->width() / 2, box->height() / 2);
    mouse(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    for (int step = 1; step <= 4; ++step) mouse(QEvent::MouseMove, start + QPoint(0, 10 * step), Qt::NoButton, Qt::RightButton);
    for (int step = 1; step <= 4; ++step)
      mouse(QEvent::MouseMove, start + QPoint(10 * step, 40), Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, start + QPoint(40, 40), Qt::RightButton, Qt::NoButton);
    drawn = page.shortcuts.shortcuts[static_cast<std::size_t>(row)].gesture;
    options.accept();
  });
  EXPECT_EQ(drawn, (std::vector<int>{4, 2}));  // down, right
  EXPECT_EQ(Live().operation.shortcuts.Find(32812)->gesture, (std::vector<int>{4, 2}));
  // The same gesture over the video pauses.
  int menus = 0;
  dialog_->trackMenu = [&](QMenu&) {
    ++menus;
    return 0;
  };
  QWidget* frame = dialog_->Frame();
  auto mouse = [&](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(frame->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(frame, &e);
  };
  const QPoint start(40, 40);
  EXPECT_TRUE(UntilTakenOnce([&] {
    mouse(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    for (int step = 1; step <= 4; ++step) mouse(QEvent::MouseMove, start + QPoint(0, 10 * step), Qt::NoButton, Qt::RightButton);
    for (int step = 1; step <= 4; ++step) mouse(QEvent::MouseMove, start + QPoint(10 * step, 40), Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, start + QPoint(40, 40), Qt::RightButton, Qt::NoButton);
  }, [&] { return Paused(); }));
  EXPECT_EQ(menus, 0);
}

}  // namespace main_dlg_options_test
