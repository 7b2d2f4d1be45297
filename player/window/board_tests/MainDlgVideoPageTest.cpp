// The video-adjustment page of the real main window while the engine's own threads hold the
// graph, as they do now and then on a live channel: the page's colour controls come up once the
// graph is free, and what the dialog ends with reaches the picture even when the engine was
// busy at its previews or at the end.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "player/options/VideoAdjustDlg.h"
#include "player/window/board_tests/HeldGraphRig.h"

namespace main_dlg_video_page_test {

using namespace player_window_rig;
using Scroll = sl::ProcAmpRange::Scroll;
using V = CVideoAdjustDlg::Value;

class MainDlgVideoPage : public HeldGraphRig {
protected:
  static bool ColourControlsOn(const CVideoAdjustDlg& page) {
    for (V v : {V::kBrightness, V::kContrast, V::kHue, V::kSaturation})
      if (!page.Bar(v)->isEnabled() || !page.ResetButton(v)->isEnabled() || page.Edit(v)->text().isEmpty()) return false;
    return true;
  }
  static bool ColourControlsOff(const CVideoAdjustDlg& page) {
    for (V v : {V::kBrightness, V::kContrast, V::kHue, V::kSaturation})
      if (page.Bar(v)->isEnabled() || page.ResetButton(v)->isEnabled() || !page.Edit(v)->text().isEmpty()) return false;
    return true;
  }
};

// Opened again and again, now with the graph held as the page opens, now free: the colour
// controls come up each time, with the mixer's ranges.
TEST_F(MainDlgVideoPage, ColourControlsComeUpOnEveryOpeningOnceTheGraphIsFree) {
  ASSERT_TRUE(PlayLive());
  dsp::IBaseVideoRenderer::ProcAmpRanges ranges;
  ASSERT_TRUE(Answered([&] { return Player().getProcAmpRanges(ranges); }));
  for (int opening = 0; opening < 6; ++opening) {
    const bool held = opening % 3 != 2;
    if (held) {
      ASSERT_TRUE(hold_->Hold()) << "the builder never looked at the picture";
    }
    bool offWhileHeld = false, on = false, bounds = false;
    Options([&](COptionDlg& options) {
      auto& page = ShowPage<CVideoAdjustDlg>(options, L"映像調整");
      if (held) {
        offWhileHeld = ColourControlsOff(page);
        hold_->Release();
      }
      on = ServeEventsUntil([&] { return ColourControlsOn(page); });
      bounds = page.Bar(V::kContrast)->minimum() == ranges[V::kContrast].minimum &&
               page.Bar(V::kContrast)->maximum() == ranges[V::kContrast].maximum &&
               page.Bar(V::kHue)->maximum() == ranges[V::kHue].maximum;
      options.reject();
    });
    EXPECT_TRUE(on) << "opening " << opening << (held ? ", graph held" : "");
    EXPECT_TRUE(bounds) << "opening " << opening;
    if (held) {
      EXPECT_TRUE(offWhileHeld) << "opening " << opening << ": the controls came up with the graph held";
    }
  }
}

// A stream with no picture has no adjustment: the controls stay off, the lists work.
TEST_F(MainDlgVideoPage, AStreamWithoutVideoLeavesTheColourControlsOff) {
  const fs::path sound = media_ / "音声のみ.flv";
  fs::copy_file(qvl::testing::MakeFlv({.seconds = 20, .video = false}), sound);
  ASSERT_TRUE(dialog_->OpenStream(qvl::file::FromPath(sound), L"", L"", false, false));
  ASSERT_TRUE(ServeEventsUntil([&] { return Player().isPlaying(); })) << EngineState();
  for (int opening = 0; opening < 2; ++opening) {
    bool off = false;
    int type = -1;
    Options([&](COptionDlg& options) {
      auto& page = ShowPage<CVideoAdjustDlg>(options, L"映像調整");
      // The engine has said so itself: no picture, not busy.
      dsp::IBaseVideoRenderer::ProcAmpRanges ranges;
      ServeEventsUntil([&] { return Player().queryProcAmpRanges(ranges, std::chrono::milliseconds(0)) == dsp::EngineAnswer::kNone; });
      off = ColourControlsOff(page);
      emit page.ResizerList()->activated(2);  // "Bilinear"
      type = page.config.resizer;
      options.reject();
    });
    EXPECT_TRUE(off) << "opening " << opening;
    EXPECT_EQ(type, 4);
  }
}

// What the dialog ends with reaches the picture, also when the engine's threads held the graph
// at a preview or at the end: OK's values after a preview the busy graph dropped, and after
// Cancel the values before a preview the picture showed.
TEST_F(MainDlgVideoPage, TheAdjustmentTheDialogEndsWithReachesTheHeldGraphOnceItIsFree) {
  ASSERT_TRUE(PlayLive());
  dsp::IBaseVideoRenderer::ProcAmpRanges ranges;
  ASSERT_TRUE(Answered([&] { return Player().getProcAmpRanges(ranges); }));
  const auto& b = ranges[V::kBrightness];
  const struct {
    const char* name;
    bool accept;
    int brightness;  // what the page moves the bar to
    int nominal;
    int resizerItem;
  } cases[] = {
      {"OK after a dropped preview", true, b.defaultValue + 20 * b.step, 1, 2},        // "Bilinear", type 4
      {"Cancel after a shown preview", false, b.defaultValue + 40 * b.step, 0, 11},    // "Lanczos3", type 19
  };
  for (const auto& c : cases) {
    const dsp::VideoControl before = Live().video;
    Options([&](COptionDlg& options) {
      auto& page = ShowPage<CVideoAdjustDlg>(options, L"映像調整");
      ASSERT_TRUE(ServeEventsUntil([&] { return ColourControlsOn(page); })) << c.name;
      if (c.accept) {
        // Dropped: the picture keeps what it had.
        ASSERT_TRUE(hold_->Hold()) << c.name;
        page.OnScroll(V::kBrightness, Scroll::ThumbTrack, c.brightness);
      } else {
        // Shown, then the graph is held as the dialog ends.
        ASSERT_TRUE(UntilTaken([&] { page.OnScroll(V::kBrightness, Scroll::ThumbTrack, c.brightness); },
                               [&] { return Picture().brightness == c.brightness; }))
            << c.name;
        ASSERT_TRUE(hold_->Hold()) << c.name;
      }
      emit page.NominalList()->activated(c.nominal);
      emit page.ResizerList()->activated(c.resizerItem);
      if (c.accept) {
        options.accept();
      } else {
        options.reject();
      }
    });
    const dsp::VideoControl wanted = c.accept ? Live().video : before;
    if (c.accept) {
      EXPECT_EQ(wanted.brightness, c.brightness) << c.name;
      EXPECT_EQ(wanted.nominalRange, c.nominal) << c.name;
      EXPECT_EQ(wanted.resizer, 4) << c.name;
    } else {
      EXPECT_EQ(Live().video, before) << c.name;
    }
    hold_->Release();
    EXPECT_TRUE(ServeEventsUntil([&] {
      return Picture().brightness == wanted.brightness && hold_->nominal == wanted.nominalRange &&
             hold_->resizer == wanted.resizer;
    })) << c.name << ": brightness " << Picture().brightness << ", range " << hold_->nominal << ", resizer "
               << hold_->resizer;
  }
}

// With no adjustment of its own, a dialog opened while the graph is held cannot read what the
// picture shows; its preview still reaches the picture once the graph is free. Cancel gives the
// picture back what it showed before (the mixer's own values), whether the graph is free or held
// again as the dialog ends, and the next opening reads those back, not the preview.
TEST_F(MainDlgVideoPage, CancelUndoesThePreviewOfADialogOpenedWhileTheGraphWasHeld) {
  ASSERT_TRUE(PlayLive());
  ASSERT_FALSE(Live().video.procamp) << "no saved adjustment";
  dsp::IBaseVideoRenderer::ProcAmpRanges ranges;
  ASSERT_TRUE(Answered([&] { return Player().getProcAmpRanges(ranges); }));
  const dsp::VideoControl before = Picture();
  const auto& b = ranges[V::kBrightness];
  for (const bool heldAtTheEnd : {false, true}) {
    const int moved = b.defaultValue + (heldAtTheEnd ? 30 : 50) * b.step;
    ASSERT_TRUE(hold_->Hold()) << "the builder never looked at the picture";
    Options([&](COptionDlg& options) {
      auto& page = ShowPage<CVideoAdjustDlg>(options, L"映像調整");
      hold_->Release();
      ASSERT_TRUE(ServeEventsUntil([&] { return ColourControlsOn(page); }));
      ASSERT_TRUE(UntilTaken([&] { page.OnScroll(V::kBrightness, Scroll::ThumbTrack, moved); },
                             [&] { return Picture().brightness == moved; }));
      if (heldAtTheEnd) {
        ASSERT_TRUE(hold_->Hold());
      }
      options.reject();
    });
    EXPECT_FALSE(Live().video.procamp) << "held at the end " << heldAtTheEnd;
    hold_->Release();
    EXPECT_TRUE(ServeEventsUntil([&] { return Picture() == before; }))
        << "held at the end " << heldAtTheEnd << ": brightness " << Picture().brightness << ", not "
        << before.brightness;
  }
  // Opened with the graph free, the dialog starts from what the picture shows.
  Options([&](COptionDlg& options) { options.reject(); });
  EXPECT_EQ(Live().video.brightness, before.brightness);
  EXPECT_EQ(Picture().brightness, before.brightness);
}

}  // namespace main_dlg_video_page_test
