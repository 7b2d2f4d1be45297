#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "player/settings/GlobalValues.h"

namespace {

TEST(GlobalValues, AspectRatio) {
  gl::GlobalValues g;
  g.config.display.aspect = {{4, 3}, {16, 9}};
  const struct {
    int aspect;
    std::pair<int, int> expected;
  } cases[] = {{0, {0, 0}}, {1, {0, 0}}, {2, {4, 3}}, {3, {16, 9}}, {4, {0, 0}}, {-1, {0, 0}}};
  for (const auto& c : cases) {
    g.config.window.aspect = c.aspect;
    EXPECT_EQ(g.GetAspectRatio(), c.expected) << c.aspect;
  }
  g.config.window.aspect = 0;
  g.videoSize = [](int& w, int& h) {
    w = 640;
    h = 360;
    return true;
  };
  EXPECT_EQ(g.GetAspectRatio(), (std::pair{640, 360}));
  g.videoSize = [](int&, int&) { return false; };  // busy, or no video
  EXPECT_EQ(g.GetAspectRatio(), (std::pair{0, 0}));
  g.config.window.aspect = 1;
  EXPECT_EQ(g.GetAspectRatio(), (std::pair{0, 0}));
}

TEST(GlobalValues, OwnsTheLogAndFilesItsMessagesUnderNone) {
  gl::GlobalValues g;
  EXPECT_EQ(g.GetLog(), &g.log);
  EXPECT_EQ(g.LogType(), utl::kLogNone);
  g.Print(L"time:%u", 5u);
  std::vector<utl::Log> taken;
  g.log.TakeMatching(taken, [](const utl::Log&) { return true; });
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].text, L"time:5");
  EXPECT_EQ(taken[0].type, utl::kLogNone);
  EXPECT_EQ(g.config.audio.volume, 50);
}

TEST(BoardCallbacks, ResponseViewsGetTheirCommandsUntilRemoved) {
  gl::GlobalValues g;
  auto& hub = g.callbacks;
  std::vector<std::pair<int, int>> posted;  // (view, command)
  int a = 0, b = 0;
  hub.AddResView(&a, [&](int id) { posted.push_back({1, id}); });
  hub.AddResView(&b, [&](int id) { posted.push_back({2, id}); });
  hub.AddResView(&a, [&](int id) { posted.push_back({9, id}); });  // already there: ignored
  EXPECT_EQ(hub.ResViewCount(), 2u);
  auto slot = g.bbsOperator.onResUpdate.Get();
  ASSERT_TRUE(slot);
  slot(false);
  slot(true);
  EXPECT_EQ(posted.size(), 4u);
  for (const auto& p : posted) EXPECT_NE(p.first, 9);
  EXPECT_EQ(std::count(posted.begin(), posted.end(), std::pair{1, 33015}), 1);
  EXPECT_EQ(std::count(posted.begin(), posted.end(), std::pair{2, 33187}), 1);
  posted.clear();
  hub.RemoveResView(&a);
  g.bbsOperator.onResUpdate.Get()(false);
  EXPECT_EQ(posted, (std::vector<std::pair<int, int>>{{2, 33015}}));
  hub.RemoveResView(&b);
  EXPECT_FALSE(g.bbsOperator.onResUpdate.Get()) << "the operator's slot is emptied with the last view";
}

TEST(BoardCallbacks, OnlyTheNewestExtractViewIsNotified) {
  gl::GlobalValues g;
  auto& hub = g.callbacks;
  std::vector<int> posted;
  int older = 0, newer = 0;
  hub.SetExtractView(&older, [&](int id) { posted.push_back(100 + id); });
  hub.SetExtractView(&newer, [&](int id) { posted.push_back(200 + id); });
  g.bbsOperator.onExtract.Get()();
  EXPECT_EQ(posted, (std::vector<int>{200 + 33164}));
  hub.ClearExtractView(&older);  // not the current one: nothing changes
  ASSERT_TRUE(g.bbsOperator.onExtract.Get());
  g.bbsOperator.onExtract.Get()();
  EXPECT_EQ(posted.size(), 2u);
  hub.ClearExtractView(&newer);
  EXPECT_FALSE(g.bbsOperator.onExtract.Get());
}

}  // namespace
