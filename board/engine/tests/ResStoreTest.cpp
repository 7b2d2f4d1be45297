#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/engine/ResStore.h"
#include "platform/text/Utf8.h"

namespace res_store_test {

std::vector<std::wstring> Messages(const std::vector<bbs::ResInfo>& list) {
  std::vector<std::wstring> out;
  for (const auto& r : list) out.push_back(qvl::text::FromUtf16(r.message));
  return out;
}

bbs::ResStore Store(const std::vector<std::pair<int, std::wstring>>& posts) {
  bbs::ResStore store;
  for (const auto& [n, text] : posts) store[n].message = qvl::text::ToUtf16(text);
  return store;
}

// Numbers out of order or repeated keep the posts in ascending order, the last text winning.
TEST(ResStore, KeepsAscendingNumbers) {
  auto store = Store({{2, L"二"}, {5, L"五"}, {3, L"三"}, {1, L"一"}, {5, L"五'"}});
  std::vector<bbs::ResInfo> list;
  store.TakeAll(list);
  EXPECT_EQ(Messages(list), (std::vector<std::wstring>{L"一", L"二", L"三", L"五'"}));
  EXPECT_TRUE(store.empty());
}

TEST(ResStore, MergeReplacesSameNumbers) {
  struct Case {
    std::vector<std::pair<int, std::wstring>> held, fresh;
    std::vector<std::wstring> merged;
  };
  const Case cases[] = {
      {{}, {{1, L"一"}, {2, L"二"}}, {L"一", L"二"}},
      {{{1, L"一"}, {2, L"二"}}, {{3, L"三"}}, {L"一", L"二", L"三"}},
      {{{1, L"一"}, {2, L"二"}, {4, L"四"}}, {{2, L"新二"}, {3, L"三"}, {5, L"五"}},
       {L"一", L"新二", L"三", L"四", L"五"}},
  };
  for (const auto& c : cases) {
    auto held = Store(c.held);
    auto fresh = Store(c.fresh);
    held.merge(fresh);
    EXPECT_TRUE(fresh.empty());
    std::vector<bbs::ResInfo> list;
    held.TakeAll(list);
    EXPECT_EQ(Messages(list), c.merged);
  }
}

// From a number on, after what the list holds; a number the store lacks takes none.
TEST(ResStore, TakesFromNumber) {
  struct Case {
    int from;
    std::vector<std::wstring> taken;
  };
  const Case cases[] = {
      {1, {L"前", L"一", L"二", L"四"}},
      {2, {L"前", L"二", L"四"}},
      {4, {L"前", L"四"}},
      {3, {L"前"}},
      {9, {L"前"}},
  };
  for (const auto& c : cases) {
    auto store = Store({{1, L"一"}, {2, L"二"}, {4, L"四"}});
    std::vector<bbs::ResInfo> list(1);
    list[0].message = u"前";
    store.TakeFrom(c.from, list);
    EXPECT_EQ(Messages(list), c.taken) << c.from;
    EXPECT_TRUE(store.empty());
  }
}

}  // namespace res_store_test
