/*
 * Tests the status bar on two levels. StatusPainter turns a StatusValues snapshot into field texts
 * and widths and lays them out in a rectangle; CStatusDlg gets such values from its host and turns
 * mouse events into settings, player calls and menus. MakeTexts has to run before Layout, which
 * works with the widths it measured. The dialog tests share StatusFixture, whose fake callbacks
 * record what the bar asked for. Painting sets the field rectangles, so the tests render before
 * they aim a click.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "player/window/StatusDlg.h"
#include "testing/qt/ServeEventsUntil.h"

namespace status_dlg_test {

// One second in the 100 ns units of position and duration.
constexpr std::int64_t kSecondUnits = 10'000'000;

TEST(StatusPainter, FieldTexts) {
  StatusValues v;
  v.mode = 2;
  v.channelInfo = true;
  v.channelTitle = L"チャンネル";
  v.bitrate = 450;
  v.channelBitrate = 500;
  v.fps = 29.97;
  v.sourceFps = 30;
  v.width = 640;
  v.height = 360;
  v.sourceWidth = 320;
  v.sourceHeight = 240;
  v.position = 65 * kSecondUnits;
  v.duration = 600 * kSecondUnits;
  v.volume = 130;
  // A row picks the mode and one field's form, and that field alone is compared. For example, 450
  // of 500 kbps gives 90 %, 65 s of 600 s gives -00:08:55 as remaining time, and a volume of 130
  // is shown as 100.
  struct Case {
    int mode, field, form;
    const wchar_t* expected;
  } cases[] = {
      {2, StatusPainter::kBitrate, 0, L"450 kbps "},        {2, StatusPainter::kBitrate, 1, L"500 kbps "},
      {2, StatusPainter::kBitrate, 2, L"450/500 kbps "},    {2, StatusPainter::kBitrate, 3, L"90 % "},
      {2, StatusPainter::kBitrate, 4, L"90 %/500 kbps "},   {2, StatusPainter::kBitrate, 5, L"90 %/450/500 kbps "},
      {1, StatusPainter::kBitrate, 5, L"450 kbps "},        {0, StatusPainter::kBitrate, 0, L""},
      {2, StatusPainter::kFps, 0, L"(30) "},                {2, StatusPainter::kFps, 1, L"(29.97) "},
      {2, StatusPainter::kFps, 2, L"(30/30) "},             {2, StatusPainter::kFps, 3, L"(29.97/30.00) "},
      {0, StatusPainter::kFps, 0, L""},  // a stopped file shows no rates
      {2, StatusPainter::kSize, 0, L"(640x360) "},          {2, StatusPainter::kSize, 1, L"(320x240) "},
      {2, StatusPainter::kSize, 2, L"(640x360/320x240) "},  {2, StatusPainter::kTime, 0, L"01:05 "},
      {0, StatusPainter::kTime, 0, L"00:01:05 / 00:10:00 "}, {0, StatusPainter::kTime, 1, L"-00:08:55 / 00:10:00 "},
      {2, StatusPainter::kVolume, 0, L"100"},               {2, StatusPainter::kName, 0, L"チャンネル"},
      {0, StatusPainter::kState, 0, L""},
  };
  for (const auto& c : cases) {
    // A new painter for each row keeps forms and remembered widths of earlier rows out of the
    // result.
    StatusPainter painter;
    painter[c.field].form = c.form;
    v.mode = c.mode;
    painter.MakeTexts(L"title", v);
    EXPECT_EQ(painter[c.field].text, c.expected) << c.mode << "/" << c.field << "/" << c.form;
  }
  // Without channel information the channel forms fall back and the title names the field.
  v.mode = 2;
  v.channelInfo = false;
  // Mute hides the number whatever the volume is, and buffering puts its percentage in place of
  // the frame rate.
  v.mute = true;
  v.buffering = true;
  v.bufferPercent = 40;
  StatusPainter painter;
  painter[StatusPainter::kBitrate].form = 3;
  painter.MakeTexts(L"title", v);
  EXPECT_EQ(painter[StatusPainter::kBitrate].text, L"450 kbps ");
  EXPECT_EQ(painter[StatusPainter::kName].text, L"title ");
  EXPECT_EQ(painter[StatusPainter::kVolume].text, L"---");
  EXPECT_EQ(painter[StatusPainter::kFps].text, L"バッファ中 (40%) ");
}

TEST(StatusPainter, StateFieldAndEngineText) {
  StatusValues v;
  StatusPainter painter;
  v.state = 1;
  painter.MakeTexts(L"", v);
  EXPECT_EQ(painter[StatusPainter::kState].text, L"一時停止 ");
  v.state = 2;
  painter.MakeTexts(L"", v);
  EXPECT_EQ(painter[StatusPainter::kState].text, L"再生中 ");
  // A stream with an engine text: the bitrate and frame rate take no room.
  v.mode = 1;
  v.bitrate = 300;
  v.fps = 25;
  // The flag, not the text, decides whether the engine's message is shown: clearing it below
  // empties the field although statusText is still set.
  v.hasStatusText = true;
  v.statusText = L"接続中";
  painter.MakeTexts(L"", v);
  EXPECT_EQ(painter[StatusPainter::kState].text, L"接続中 ");
  EXPECT_EQ(painter[StatusPainter::kBitrate].width, 0);
  EXPECT_EQ(painter[StatusPainter::kFps].width, 0);
  v.hasStatusText = false;
  painter.MakeTexts(L"", v);
  // State 2 is still set too, but in mode 1 it isn't spelled out as it was above.
  EXPECT_EQ(painter[StatusPainter::kState].text, L"");
  EXPECT_GT(painter[StatusPainter::kBitrate].width, 0);
}

// The frame-rate field keeps its widest width, drawn right of the offset; a type change measures afresh.
TEST(StatusPainter, KeptWidth) {
  StatusValues v;
  v.mode = 1;
  StatusPainter painter;
  // The reference follows the field through the MakeTexts calls below, so the width has to be
  // copied into narrow and wide before the next call changes it.
  auto& fps = painter[StatusPainter::kFps];
  v.fps = 9;
  painter.MakeTexts(L"", v);
  const int narrow = fps.width;
  v.fps = 10;
  painter.MakeTexts(L"", v);
  const int wide = fps.width;
  EXPECT_GT(wide, narrow);
  v.fps = 9;
  painter.MakeTexts(L"", v);
  EXPECT_EQ(fps.width, wide);
  // At 8 px a character "(9) " takes 32 and "(10) " 40, so back at 9 the field stays 40 wide and
  // its text starts 8 px in. Without this the fields beside it would shift as the rate changes.
  EXPECT_EQ(fps.offset, wide - narrow);
  fps.form = 1;
  painter.MakeTexts(L"", v);
  EXPECT_EQ(fps.offset, 0);
  // The 7 characters of "(9.00) " at 8 px make 56, measured without regard to the 40 kept for the
  // former type.
  EXPECT_EQ(fps.width, static_cast<int>(std::wstring(L"(9.00) ").size()) * 8);
}

// With "play" on the name is cut first; with it off the later fields are.
TEST(StatusPainter, NarrowBarLayout) {
  StatusValues v;
  v.mode = 1;
  v.bitrate = 300;
  v.fps = 25;
  // With size and time off, nothing but the name claims room beside the volume, bitrate and frame
  // rate, so the sums below come out exactly.
  v.showSize = false;
  v.hasPosition = false;
  StatusPainter painter;
  painter.MakeTexts(L"a long channel name", v);
  const int volume = painter[StatusPainter::kVolume].width;
  const int playing = painter[StatusPainter::kBitrate].width + painter[StatusPainter::kFps].width;
  // Leaves 40 px for the name once the other three fields have their full width.
  const QRect bar(0, 0, volume + playing + 40, 16);
  painter.Layout(bar, false, true);
  EXPECT_EQ(painter[StatusPainter::kName].rect.width(), 40);
  EXPECT_EQ(painter[StatusPainter::kFps].rect.width(), painter[StatusPainter::kFps].width);
  painter.Layout(bar, false, false);
  // The name now takes all the room left of the volume, the 40 px plus that of bitrate and frame
  // rate, so the frame rate ends up with no width.
  EXPECT_EQ(painter[StatusPainter::kName].rect.width(), playing + 40);  // clipped at the right group
  EXPECT_EQ(painter[StatusPainter::kFps].rect.width(), 0);
  // The second argument removes the name altogether, while the volume keeps its full width.
  painter.Layout(bar, true, true);
  EXPECT_EQ(painter[StatusPainter::kName].rect.width(), 0);
  EXPECT_EQ(painter[StatusPainter::kVolume].rect.width(), volume);
}

struct StatusFixture : ::testing::Test {
  StatusFixture() {
    QtTestApp();
    settings.audio.volume = 50;
    settings.window.status.size = true;  // the size field shows only with its switch
    // Reads the fixture's fields at the time of the call, so a test just changes values or links
    // and the next paint or click sees them.
    host.values = [this] { return values; };
    host.links = [this] { return links; };
    // Takes the place of showing the menu, which would wait for a user. It records the entry texts
    // without separators and the ids of checked entries, then returns answer as the chosen
    // command; 0 stands for a dismissed menu.
    host.trackMenu = [this](QMenu& menu) {
      menus.push_back({});
      for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        menus.back().push_back(qvl::ui::FromQString(action->text()));
        if (action->isChecked()) checked.push_back(action->data().toInt());
      }
      return answer;
    };
    PlayerAccess player;
    player.mode = [this] { return values.mode; };
    player.setVolume = [this](int v) { volumes.push_back(v); };
    player.setMute = [this](bool m) { mutes.push_back(m); };
    bar = std::make_unique<CStatusDlg>(settings, player, host);
    bar->resize(600, 20);
    Render();
  }
  QImage Render() {
    QImage image(bar->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    bar->Paint(painter);
    return image;
  }
  // Paints first, because the field's rectangle depends on the current values and is set while
  // painting.
  QPoint Centre(int field) {
    Render();
    return bar->Painter()[field].rect.center();
  }
  void Send(QEvent::Type type, Qt::MouseButton button, QPoint at) {
    QMouseEvent event(type, QPointF(at), bar->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(bar.get(), &event);
  }
  // A right click needs both halves, the press and the release at the same point.
  void RightClick(QPoint at) {
    Send(QEvent::MouseButtonPress, Qt::RightButton, at);
    Send(QEvent::MouseButtonRelease, Qt::RightButton, at);
  }

  sl::PlayerConfig settings;
  StatusValues values;
  std::vector<std::wstring> links;
  CStatusDlg::Host host;
  std::vector<std::vector<std::wstring>> menus;
  std::vector<int> checked;
  int answer = 0;
  std::vector<int> volumes;
  std::vector<bool> mutes;
  // Held by pointer because the widget can be built only after the constructor has started the
  // application and filled the host. Being declared last, it is destroyed before the settings and
  // values its callbacks use.
  std::unique_ptr<CStatusDlg> bar;
};

TEST_F(StatusFixture, VolumeDragClampsAndUnmutes) {
  settings.audio.mute = true;
  // Hovering over the volume field opens the slider; it gets its rectangle with the next paint,
  // hence the Render before the slider is measured.
  Send(QEvent::MouseMove, Qt::NoButton, Centre(StatusPainter::kVolume));
  ASSERT_TRUE(bar->Painter().SliderOpen());
  Render();
  const QRect slider = bar->Painter()[StatusPainter::kSlider].rect;
  ASSERT_EQ(slider.width(), StatusPainter::kSliderWidth);
  Send(QEvent::MouseButtonPress, Qt::LeftButton, slider.center());
  EXPECT_FALSE(settings.audio.mute);
  // A point 50 px outside the slider still belongs to the drag and clamps to the nearest end, 0 on
  // the left and 100 on the right.
  Send(QEvent::MouseMove, Qt::LeftButton, QPoint(slider.left() - 50, 5));
  EXPECT_EQ(settings.audio.volume, 0);
  Send(QEvent::MouseMove, Qt::LeftButton, QPoint(slider.right() + 50, 5));
  EXPECT_EQ(settings.audio.volume, 100);
  Send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(slider.right() + 50, 5));
  EXPECT_EQ(volumes.back(), 100);
  EXPECT_FALSE(mutes.back());
}

TEST_F(StatusFixture, VolumeClickMutesAndRightClickTogglesTheSlider) {
  Send(QEvent::MouseButtonPress, Qt::LeftButton, Centre(StatusPainter::kVolume));
  EXPECT_TRUE(settings.audio.mute);
  EXPECT_EQ(mutes, std::vector<bool>{true});
  // The switch starts on, so the first right click turns it off and the second turns it on and
  // opens the slider at once. The timer then closes the slider again.
  RightClick(Centre(StatusPainter::kVolume));
  EXPECT_FALSE(settings.format[5].enable);
  EXPECT_FALSE(bar->Painter().SliderOpen());
  RightClick(Centre(StatusPainter::kVolume));
  EXPECT_TRUE(settings.format[5].enable);
  EXPECT_TRUE(bar->Painter().SliderOpen());
  bar->OnSliderTimer();
  EXPECT_FALSE(bar->Painter().SliderOpen());
}

// The entries of settings.format follow the fields: 0 name, 1 bitrate, 2 frame rate, 3 size, 4
// time, 5 volume. A chosen command must change the type there.
TEST_F(StatusFixture, FormMenusByMode) {
  values.mode = 1;  // a stream address: no time menu, no bitrate menu
  RightClick(Centre(StatusPainter::kTime));
  RightClick(Centre(StatusPainter::kBitrate));
  EXPECT_TRUE(menus.empty());
  answer = 33207;
  RightClick(Centre(StatusPainter::kSize));
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].size(), 3u);
  // The checked entry is the form in use before the choice: 33206 stands for form 0, so the answer
  // 33207 selects form 1, both in the settings and in the painter.
  EXPECT_EQ(checked, std::vector<int>{33206});
  EXPECT_EQ(settings.format[3].type, 1);
  EXPECT_EQ(bar->Painter()[StatusPainter::kSize].form, 1);
  values.mode = 0;
  answer = 33199;
  RightClick(Centre(StatusPainter::kTime));
  EXPECT_EQ(settings.format[4].type, 1);
  values.mode = 2;
  answer = 33228;
  RightClick(Centre(StatusPainter::kBitrate));
  EXPECT_EQ(settings.format[1].type, 5);
  answer = 0;  // dismissed: nothing changes
  RightClick(Centre(StatusPainter::kFps));
  EXPECT_EQ(settings.format[2].type, 0);
  // Size, time, bitrate and frame rate opened one menu each; the two clicks at the start opened
  // none.
  EXPECT_EQ(menus.size(), 4u);
}

TEST_F(StatusFixture, ChannelMenuListsShortenedLinks) {
  values.mode = 2;
  values.channelInfo = true;
  values.channelTitle = L"ch";
  // More links than the menu takes: 100 of the 120 are listed, and the popup switch after them
  // makes 101 entries.
  for (int i = 0; i < 120; ++i) links.push_back(L"http://127.0.0.1/" + std::to_wstring(i));
  // This link has 317 characters, so the menu shows its first 256 and three dots.
  links[0] = L"http://127.0.0.1/" + std::wstring(300, L'a');
  answer = 33195;
  RightClick(Centre(StatusPainter::kName));
  ASSERT_EQ(menus.size(), 1u);
  ASSERT_EQ(menus[0].size(), 101u);
  EXPECT_EQ(menus[0][0], links[0].substr(0, 256) + L"...");
  EXPECT_EQ(menus[0][100], L"チャンネル情報ポップアップ表示");
  EXPECT_FALSE(settings.format[0].enable);  // the popup switch toggled
}

TEST_F(StatusFixture, GestureTextReplacesTheChannelName) {
  bar->title = L"WWWWWWWWWW";
  Render();
  const int nameWidth = bar->Painter()[StatusPainter::kName].rect.width();
  EXPECT_GT(nameWidth, 0);
  bar->gesture = L"←→ 再生";
  Render();
  // The name gives up its whole width to the gesture, while the volume stays visible.
  EXPECT_EQ(bar->Painter()[StatusPainter::kName].rect.width(), 0);
  EXPECT_GT(bar->Painter()[StatusPainter::kVolume].rect.width(), 0);
}

// The bar's tick paints it again only when what it shows changed (its time, a gesture, the
// volume): on the GL-composed main window every paint is a pass over the whole window.
TEST_F(StatusFixture, TheTickPaintsOnlyWhatChanged) {
  struct Counter : QObject {
    int paints = 0;
    // Returning false passes the event on, so the bar still paints while its paints are counted.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  values.mode = 0;
  values.state = 2;
  values.position = 5 * kSecondUnits;
  values.duration = 60 * kSecondUnits;
  bar->show();
  bar->installEventFilter(&counter);
  auto settled = [&] {
    // Whatever update is pending is painted by now.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return counter.paints;
  };
  // The first tick has nothing to compare with and must paint; waiting for that paint gives the
  // steps below a settled start.
  bar->OnTimer();
  ASSERT_TRUE(qvl::testing::ServeEventsUntil([&] { return counter.paints > 0; })) << "the first tick paints";
  struct Step {
    const char* what;
    std::function<void()> change;
    bool paints;
  };
  // The steps build on each other. The position goes from 5.0 s to 5.1 s, still 00:00:05 on the
  // bar, and then to 6.1 s, shown as 00:00:06. The idle steps in between make sure that a change
  // is painted once and not again on the next tick.
  const Step steps[] = {
      {"nothing changed", [] {}, false},
      {"the time moved within its second", [&] { values.position += kSecondUnits / 10; }, false},
      {"the time moved to the next second", [&] { values.position += kSecondUnits; }, true},
      {"nothing changed again", [] {}, false},
      {"a gesture", [&] { bar->gesture = L"←→ 再生"; }, true},
      {"the volume", [&] { settings.audio.volume = 80; }, true},
      {"nothing changed at last", [] {}, false},
  };
  for (const Step& step : steps) {
    // Drains pending paints before counting, so that a late one from the step before isn't charged
    // to this step.
    const int before = settled();
    step.change();
    bar->OnTimer();
    // An expected paint may come later through the event loop, so it is waited for. To show that
    // none came, the queue is drained and the count must be unchanged.
    if (step.paints) {
      EXPECT_TRUE(qvl::testing::ServeEventsUntil([&] { return counter.paints > before; })) << step.what;
    } else {
      EXPECT_EQ(settled(), before) << step.what;
    }
  }
}

}  // namespace
