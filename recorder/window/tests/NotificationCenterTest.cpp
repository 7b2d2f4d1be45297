#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

#include "platform/ui/tests/QtTestApp.h"
#include "recorder/window/NotificationCenter.h"

namespace {

std::tm At(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 5;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

struct Shown {
  std::wstring title, text;
  int flags, timeout;
};

}  // namespace

TEST(NotificationCenter, BlocksStampOnceAndSeparate) {
  CNotificationCenter center;
  center.localTime = [] { return At(9, 5, 7); };
  center.Add(L"新着", L"チャンネルA", NIIF_INFO, 5000, L"");
  center.Add(L"お気に入り", L"一行目\r\n二行目\n三行目", NIIF_INFO, 5000, L"");
  EXPECT_EQ(center.GetLogText(),
            L"[2026/12/05 09:05:07]\r\n\r\n新着\r\n  チャンネルA\r\n\r\nお気に入り\r\n  一行目\r\n  二行目\r\n  三行目");
  center.AddLogSeparator();
  EXPECT_EQ(center.GetCount(), 0u);  // still queued ones are dropped, kept in the log
  center.localTime = [] { return At(10, 0, 0); };
  center.Add(L"", L"x", 0, 0, L"");
  EXPECT_EQ(center.GetLogText(),
            L"[2026/12/05 09:05:07]\r\n\r\n新着\r\n  チャンネルA\r\n\r\nお気に入り\r\n  一行目\r\n  二行目\r\n  三行目"
            L"\r\n========================================\r\n[2026/12/05 10:00:00]\r\n\r\n\r\n  x");
}

TEST(NotificationCenter, HistoryIsTrimmedTo30720) {
  CNotificationCenter center;
  center.localTime = [] { return At(0, 0, 0); };
  for (int i = 0; i < 40; ++i) {
    center.Add(L"t", std::wstring(1000, L'a' + (i % 26)), 0, 0, L"");
    center.AddLogSeparator();
  }
  const std::wstring log = center.GetLogText();
  EXPECT_LE(log.size(), CNotificationCenter::kLogLimit);
  EXPECT_GT(log.size(), CNotificationCenter::kLogLimit - 1100);
  EXPECT_NE(log.find(std::wstring(1000, L'a' + (39 % 26))), std::wstring::npos);  // newest kept

  CNotificationCenter big;
  big.Add(L"t", std::wstring(40000, L'z'), 0, 0, L"");
  big.AddLogSeparator();  // a block longer than the limit goes in the same call
  EXPECT_EQ(big.GetLogText(), L"");
}

TEST(NotificationCenter, BalloonsAreTitledAndCut) {
  CNotificationCenter center;
  std::vector<Shown> shown;
  EXPECT_FALSE(center.ShowBalloon(L"a", L"b", 0, 0));  // no icon, no sink: nothing shown
  center.balloonSink = [&](const std::wstring& t, const std::wstring& m, int f, int to) {
    shown.push_back({t, m, f, to});
  };
  EXPECT_FALSE(center.PopNotification());
  center.Add(L"", L"本文", NIIF_INFO | NIIF_NOSOUND, 3000, L"/no/such.wav");
  center.Add(std::wstring(100, L'T'), std::wstring(300, L'x'), NIIF_WARNING, 1000, L"");
  EXPECT_EQ(center.GetCount(), 2u);
  EXPECT_TRUE(center.PopNotification());
  EXPECT_TRUE(center.PopNotification());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, L"Quorvel");
  EXPECT_EQ(shown[0].text, L"本文");
  EXPECT_EQ(shown[0].flags, NIIF_INFO | NIIF_NOSOUND);
  EXPECT_EQ(shown[1].title.size(), 63u);
  EXPECT_EQ(shown[1].text.size(), 255u);
  EXPECT_EQ(CNotificationCenter::BalloonTitle(L"新着"), L"新着 - Quorvel");
}

TEST(NotificationCenter, PacingShowsOneAfterAnotherThenClears) {
  CNotificationCenter center;
  std::vector<std::wstring> shown;
  center.balloonSink = [&](const std::wstring& t, const std::wstring&, int, int) { shown.push_back(t); };
  center.Add(L"1", L"a", 0, 0, L"");
  center.Add(L"2", L"b", 0, 0, L"");
  const std::uint32_t display = CNotificationCenter::DisplayTime(true, 3000);
  EXPECT_EQ(display, 3000u);
  EXPECT_EQ(CNotificationCenter::DisplayTime(false, 3000), 10000u);
  const std::uint32_t start = 0xFFFFF000u;  // the tick count wraps during the run
  center.Pace(start, display);
  center.Pace(start + 500, display);
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"1 - Quorvel"}));
  center.Pace(start + 3000, display);
  EXPECT_EQ(shown.size(), 2u);
  center.Pace(start + 4000, display);
  EXPECT_EQ(shown.size(), 2u);
  center.Pace(start + 6000, display);  // nothing queued and the time is up: cleared
  EXPECT_EQ(shown.back(), L"");
  EXPECT_EQ(center.lastBalloonTick, 0u);
  center.Pace(start + 9000, display);
  EXPECT_EQ(shown.size(), 3u);
}

// Where there is no tray (no X11 display at all here, a platform that answers for X11 without a
// connection), the icon waits for one: asking for it neither fails the program nor shows it, and
// taking it away forgets the wait.
TEST(NotificationCenter, WithoutATrayTheIconWaitsAndTakingItAwayForgetsIt) {
  QtTestApp();
  QObject window;
  QPixmap picture(16, 16);
  picture.fill(Qt::red);
  for (int round = 0; round < 2; ++round) {
    CNotificationCenter center;
    EXPECT_FALSE(center.AddIcon(&window, QIcon(picture), L"Quorvel"));
    EXPECT_FALSE(center.HasIcon());
    if (round == 1) {
      EXPECT_FALSE(center.DeleteIcon());
    }
  }
}
