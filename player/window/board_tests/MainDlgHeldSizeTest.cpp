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

// The window sized while the graph is held: the picture is laid out at the new size at once,
// held or not (a place the busy engine dropped would leave it where it was, or, before the
// first frame, nowhere).
TEST_F(MainDlgHeldSize, TheWindowSizedWhileTheGraphIsHeldLaysThePictureOutAtItsNewSize) {
  ASSERT_TRUE(PlayLive());  // 320 x 240
  QScreen* screen = QGuiApplication::primaryScreen();
  // Picture beyond the first frame's 320 pixels: the right part of the new, wider one.
  auto beyond = [&] {
    const QPoint at = dialog_->Frame()->mapToGlobal(QPoint(340, 20));
    const QImage image = screen->grabWindow(0, at.x(), at.y(), 100, 100).toImage();
    int lit = 0;
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4)
        if (qGray(image.pixel(x, y)) > 40) ++lit;
    return lit > 50;
  };
  ASSERT_FALSE(beyond());
  ASSERT_TRUE(hold_->Hold()) << "the builder never looked at the picture";
  dialog_->resize(640, dialog_->height() + 240);
  EXPECT_TRUE(ServeEventsUntil([&] { return FrameSize().width() == 640 && beyond(); }))
      << FrameSize().width() << "x" << FrameSize().height();
  hold_->Release();
}

}  // namespace main_dlg_held_size_test
