/*
 * These tests drive a hub against an operator without any window: views are registered with
 * posters that record command ids, the callback the hub stored in the operator's slot is fetched
 * and called by hand, and the recorded ids are compared. They cover the player's and the board
 * browser's ids, registrations that are ignored or replaced, and when a slot is filled or emptied.
 * The callbacks run directly on the test's thread, so the recording vectors need no lock.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "board/engine/BBSOperator.h"
#include "common/callbacks/BoardCallbacks.h"

namespace board_callbacks_test {

// Stands in for the window layer's handle: whatever posts a command serves as a view.
// A program's pair of one operator and its hub, declared in that order as the programs do.
struct Globals {
  // Members are destroyed in reverse order, so the hub goes first and can still reach the operator
  // whose slots it empties.
  bbs::BBSOperator bbsOperator;
  gl::BoardCallbacks callbacks{&bbsOperator};
};

struct FakeHandle {
  // Not owned: the vector must outlive the copies of this handle that the hub keeps.
  std::vector<int>* posted;
  // Has to be const, because the hub's templates accept only handles that can post through a const
  // reference.
  void PostCommand(int id) const { posted->push_back(id); }
};

TEST(BoardCallbacks, ResponseViewsGetTheirCommandsUntilRemoved) {
  Globals g;
  auto& hub = g.callbacks;
  std::vector<std::pair<int, int>> posted;  // (view, command)
  // Only the addresses matter: they are the keys under which the hub files the views.
  int a = 0, b = 0;
  hub.AddResView(nullptr, [&](int id) { posted.push_back({0, id}); });  // ignored
  EXPECT_FALSE(g.bbsOperator.onResUpdate.Get());
  hub.AddResView(&a, [&](int id) { posted.push_back({1, id}); });
  hub.AddResView(&b, [&](int id) { posted.push_back({2, id}); });
  hub.AddResView(&a, [&](int id) { posted.push_back({9, id}); });  // already there: ignored
  EXPECT_EQ(hub.ViewCount(), 2u);
  auto slot = g.bbsOperator.onResUpdate.Get();
  ASSERT_TRUE(slot);
  slot(false);
  slot(true);
  EXPECT_EQ(posted, (std::vector<std::pair<int, int>>{{1, 33015}, {2, 33015}, {1, 33187}, {2, 33187}}));
  posted.clear();
  hub.RemoveResView(&a);
  g.bbsOperator.onResUpdate.Get()(false);
  EXPECT_EQ(posted, (std::vector<std::pair<int, int>>{{2, 33015}}));
  hub.RemoveResView(&b);
  EXPECT_FALSE(g.bbsOperator.onResUpdate.Get()) << "the operator's slot is emptied with the last view";
  hub.AddResView(&a, [&](int id) { posted.push_back({1, id}); });
  EXPECT_TRUE(g.bbsOperator.onResUpdate.Get()) << "registering again reinstalls it";
}

TEST(BoardCallbacks, BoardBrowserKeepsOneViewAndPostsItsIds) {
  bbs::BBSOperator op;
  gl::BoardCallbacks hub(&op, false);
  int installs = 0;
  // The default step is kept so that the wrapper can count installs and still fill the operator's
  // slot.
  auto attach = hub.attachResUpdate;
  hub.attachResUpdate = [&](bbs::BBSOperator::FlagCallback f) {
    // An empty function empties the slot, so it does not count as an install.
    if (f) ++installs;
    attach(std::move(f));
  };
  std::vector<int> first, second;
  int a = 0, b = 0;
  hub.AddResView(&a, FakeHandle{&first});
  hub.AddResView(&b, FakeHandle{&second});
  EXPECT_EQ(installs, 2) << "every registration installs";
  EXPECT_EQ(hub.ViewCount(), 1u);
  op.onResUpdate.Get()(false);
  op.onResUpdate.Get()(true);  // no response window moves in the board browser: nothing
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, (std::vector<int>{32785}));
  hub.RemoveResView(&a);  // not the registered one
  EXPECT_TRUE(op.onResUpdate.Get());
  hub.RemoveResView(&b);
  EXPECT_FALSE(op.onResUpdate.Get());

  hub.SetExtractTarget(&a, FakeHandle{&first});
  op.onExtract.Get()();
  EXPECT_EQ(first, (std::vector<int>{32848}));
}

TEST(BoardCallbacks, OnlyTheNewestExtractTargetIsNotifiedAndClearsItself) {
  Globals g;
  auto& hub = g.callbacks;
  std::vector<int> posted;
  int older = 0, newer = 0;
  hub.SetExtractTarget(nullptr, [&](int id) { posted.push_back(id); });  // ignored
  EXPECT_EQ(hub.ExtractTarget(), nullptr);
  // The offsets tell the posters apart: 33164 arrives as 33364 through the newer one and would be
  // 33264 through the older.
  hub.SetExtractTarget(&older, [&](int id) { posted.push_back(100 + id); });
  hub.SetExtractTarget(&newer, [&](int id) { posted.push_back(200 + id); });
  EXPECT_EQ(hub.ExtractTarget(), &newer);
  g.bbsOperator.onExtract.Get()();
  EXPECT_EQ(posted, (std::vector<int>{200 + 33164}));
  hub.ClearExtractTarget(&older);  // not the current one: nothing changes
  EXPECT_EQ(hub.ExtractTarget(), &newer);
  ASSERT_TRUE(g.bbsOperator.onExtract.Get());
  g.bbsOperator.onExtract.Get()();
  EXPECT_EQ(posted.size(), 2u);
  hub.ClearExtractTarget(&newer);
  EXPECT_EQ(hub.ExtractTarget(), nullptr);
  EXPECT_FALSE(g.bbsOperator.onExtract.Get());
}

TEST(BoardCallbacks, GoingAwayEmptiesTheOperatorsSlots) {
  bbs::BBSOperator op;
  std::vector<int> posted;
  int view = 0;
  {
    // The inner scope ends the hub before the operator, so the slots can be inspected afterwards.
    gl::BoardCallbacks hub(&op);
    hub.AddResView(&view, FakeHandle{&posted});
    hub.SetExtractTarget(&view, FakeHandle{&posted});
    ASSERT_TRUE(op.onResUpdate.Get());
    ASSERT_TRUE(op.onExtract.Get());
  }
  EXPECT_FALSE(op.onResUpdate.Get());
  EXPECT_FALSE(op.onExtract.Get());
}

}  // namespace
