#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "board/engine/BBSOperator.h"
#include "common/callbacks/BoardCallbacks.h"

namespace board_callbacks_test {

// Stands in for the window layer's handle: whatever posts a command serves as a view.
// A program's pair of one operator and its hub, declared in that order as the programs do.
struct Globals {
  bbs::BBSOperator bbsOperator;
  gl::BoardCallbacks callbacks{&bbsOperator};
};

struct FakeHandle {
  std::vector<int>* posted;
  void PostCommand(int id) const { posted->push_back(id); }
};

TEST(BoardCallbacks, ResponseViewsGetTheirCommandsUntilRemoved) {
  Globals g;
  auto& hub = g.callbacks;
  std::vector<std::pair<int, int>> posted;  // (view, command)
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
  auto attach = hub.attachResUpdate;
  hub.attachResUpdate = [&](bbs::BBSOperator::FlagCallback f) {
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

// Results of one post each, told apart by its number.
std::vector<bbs::ResInfo> Posts(const std::wstring& number) {
  bbs::ResInfo res;
  res.number = number;
  return {res};
}

// Each extraction's result goes to the window whose request the engine took: a refused request
// leaves the target as it was (also when there was none), a result kept for its window outlives
// a later extraction of another's, a window's earlier result is dropped once it asked again, an
// extraction that found nothing gives nothing, and a window going away drops what it had.
TEST(BoardCallbacks, EachExtractionsResultGoesToTheWindowWhoseRequestTheEngineTook) {
  Globals g;
  auto& hub = g.callbacks;
  std::vector<bbs::ResInfo> next;  // what the next extraction ends with; empty: nothing found
  hub.readExtractResult = [&](std::vector<bbs::ResInfo>& out) {
    if (next.empty()) return false;
    out = next;
    return true;
  };
  std::vector<std::pair<int, int>> posted;  // (window, command)
  int extractWindow = 0, popup = 0;
  auto poster = [&](int who) { return [&posted, who](int id) { posted.push_back({who, id}); }; };
  const auto accept = [] { return true; };
  const auto refuse = [] { return false; };
  const auto end = [&](const std::wstring& number) {
    next = number.empty() ? std::vector<bbs::ResInfo>{} : Posts(number);
    g.bbsOperator.onExtract.Get()();
  };
  const auto take = [&](int& window, int request) {
    std::vector<bbs::ResInfo> out;
    if (!hub.TakeExtractResult(&window, request, out)) return std::wstring(L"none");
    return out.size() == 1 ? out[0].number : std::wstring(L"?");
  };

  EXPECT_EQ(hub.StartExtraction(&popup, poster(2), refuse), 0);
  EXPECT_EQ(hub.ExtractTarget(), nullptr) << "refused with no target before: still none";
  EXPECT_FALSE(g.bbsOperator.onExtract.Get());

  const int own = hub.StartExtraction(&extractWindow, poster(1), accept);
  ASSERT_NE(own, 0);
  EXPECT_EQ(hub.StartExtraction(&popup, poster(2), refuse), 0) << "the engine is busy with the window's";
  EXPECT_EQ(hub.ExtractTarget(), &extractWindow);
  end(L"10000");
  EXPECT_EQ(posted, (std::vector<std::pair<int, int>>{{1, 33164}}));
  // The popup asks again and its extraction ends before the window has read its own.
  const int hovered = hub.StartExtraction(&popup, poster(2), accept);
  ASSERT_NE(hovered, 0);
  EXPECT_NE(hovered, own);
  end(L"158");
  EXPECT_EQ(posted.back(), (std::pair<int, int>{2, 33164}));
  EXPECT_EQ(take(extractWindow, own), L"10000");
  EXPECT_EQ(take(extractWindow, own), L"none") << "taken once";
  EXPECT_EQ(take(popup, hovered), L"158");

  // The popup's result of a link left behind, read after it asked for another: dropped.
  const int first = hub.StartExtraction(&popup, poster(2), accept);
  end(L"1");
  const int second = hub.StartExtraction(&popup, poster(2), accept);
  EXPECT_EQ(take(popup, second), L"none");
  end(L"2");
  EXPECT_EQ(take(popup, first), L"none");
  const int third = hub.StartExtraction(&popup, poster(2), accept);
  end(L"3");
  EXPECT_EQ(take(popup, third), L"3");

  // Nothing found: nothing to take, but the window is told its extraction ended.
  const std::size_t told = posted.size();
  const int empty = hub.StartExtraction(&extractWindow, poster(1), accept);
  end(L"");
  EXPECT_EQ(posted.size(), told + 1);
  EXPECT_EQ(take(extractWindow, empty), L"none");

  // A window that goes away takes its kept result with it.
  const int gone = hub.StartExtraction(&extractWindow, poster(1), accept);
  end(L"7");
  hub.StartExtraction(&popup, poster(2), accept);
  hub.ClearExtractTarget(&extractWindow);  // not the target, but its result goes
  EXPECT_EQ(take(extractWindow, gone), L"none");
  EXPECT_EQ(hub.ExtractTarget(), &popup);
}

TEST(BoardCallbacks, GoingAwayEmptiesTheOperatorsSlots) {
  bbs::BBSOperator op;
  std::vector<int> posted;
  int view = 0;
  {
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
