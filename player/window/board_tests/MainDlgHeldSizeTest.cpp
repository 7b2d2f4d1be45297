// The window's size commands on the real main window while the engine's own thread holds the
// graph, as it does now and then (for long on a loaded machine): each still sizes the video by
// the video's own size, neither dropped nor taken from the window's size instead.
#include "player/window/FrameDlg.h"
#include "player/window/board_tests/HeldGraphRig.h"

namespace main_dlg_held_size_test {

using namespace player_window_rig;

class MainDlgHeldSize : public HeldGraphRig {
protected:
  QSize FrameSize() const { return dialog_->Frame()->size(); }
};

TEST_F(MainDlgHeldSize, SizeCommandsWhileTheGraphIsHeldFollowTheVideosOwnSize) {
  ASSERT_TRUE(PlayLive());  // 320 x 240
  Live().display.zoom = {{true, 150}};
  dialog_->RefreshWindowLists();
  const struct {
    int command;
    QSize frame;
  } sizes[] = {
      {50000, {480, 360}},  // the zoom entry, 150 %
      {33239, {512, 384}},  // a step of 10 % of the video's own size, not of the window's
      {32940, {320, 240}},  // 100 %
  };
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(hold_->Hold()) << "the builder never looked at the picture";
    for (const auto& s : sizes) {
      dialog_->SendCommand(s.command);
      EXPECT_TRUE(ServeEventsUntil([&] { return FrameSize() == s.frame; }))
          << "round " << round << ", " << s.command << ": " << FrameSize().width() << "x" << FrameSize().height();
    }
    hold_->Release();
  }
}

}  // namespace main_dlg_held_size_test
