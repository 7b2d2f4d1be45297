#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/engine/ResStore.h"
#include "platform/text/Utf8.h"

namespace res_store_test {

std::vector<std::wstring> Messages(const bbs::ResShare& share) {
  std::vector<std::wstring> out;
  for (std::size_t i = 0; i < share.size(); ++i) out.push_back(qvl::text::FromUtf16(share[i].message));
  return out;
}

std::vector<std::wstring> Messages(const std::vector<bbs::ResInfo>& list) {
  std::vector<std::wstring> out;
  for (const auto& r : list) out.push_back(qvl::text::FromUtf16(r.message));
  return out;
}

bbs::ResInfo Post(const std::wstring& text) {
  bbs::ResInfo res;
  res.message = qvl::text::ToUtf16(text);
  return res;
}

// A load's posts from the store's next number, then lines out of place (number, text).
void Load(bbs::ResStore& store, const std::vector<std::wstring>& posts,
          const std::vector<std::pair<int, std::wstring>>& outOfPlace = {}) {
  bbs::ResStore::Batch batch(store.Last() + 1);
  for (const auto& text : posts) batch.posts.push_back(Post(text));
  for (const auto& [n, text] : outOfPlace) batch.Replace(n, Post(text));
  store.Add(std::move(batch));
}

// From the first post numbered `from` or above, on every call: the store stays whole.
TEST(ResStore, SharesFromANumberOnEveryCall) {
  struct Case {
    int from;
    std::vector<std::wstring> shared;
  };
  const Case cases[] = {
      {-3, {L"一", L"二", L"三", L"四", L"五"}}, {0, {L"一", L"二", L"三", L"四", L"五"}},
      {1, {L"一", L"二", L"三", L"四", L"五"}},  {3, {L"三", L"四", L"五"}},
      {4, {L"四", L"五"}},                      {5, {L"五"}},
      {6, {}},
  };
  bbs::ResStore store;
  Load(store, {L"一", L"二", L"三"});
  Load(store, {L"四", L"五"});
  EXPECT_EQ(store.Last(), 5);
  std::vector<bbs::ResShare> held;  // each share kept, as a view that has not merged yet
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : cases) {
      bbs::ResShare share;
      ASSERT_TRUE(store.ShareFrom(c.from, share)) << c.from;
      EXPECT_EQ(Messages(share), c.shared) << c.from << " pass " << pass;
      held.push_back(share);
    }
  }
  // Shared, not copied: the same post wherever it was asked for.
  EXPECT_EQ(&held[3][0], &held[0][2]);

  // Its only holder asking again into the same share loses nothing.
  bbs::ResStore alone;
  Load(alone, {L"一", L"二"});
  bbs::ResShare reused;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(alone.ShareFrom(2, reused)) << pass;
    EXPECT_EQ(Messages(reused), std::vector<std::wstring>{L"二"});
  }
}

// A line out of place replaces its post in place while the store alone holds it. Once it is
// handed out its holders keep what they were given, and the store lets that array go (the
// board reads its lines again), keeping the later ones.
TEST(ResStore, LinesOutOfPlaceReplaceTheirPosts) {
  bbs::ResStore store;
  Load(store, {L"一", L"二"}, {{1, L"新一"}});
  Load(store, {L"三"}, {{2, L"新二"}});
  bbs::ResShare given;
  ASSERT_TRUE(store.ShareFrom(1, given));
  EXPECT_EQ(Messages(given), (std::vector<std::wstring>{L"新一", L"新二", L"三"}));
  Load(store, {L"四"}, {{3, L"新三"}});
  EXPECT_EQ(Messages(given), (std::vector<std::wstring>{L"新一", L"新二", L"三"}));
  bbs::ResShare now;
  EXPECT_FALSE(store.ShareFrom(3, now));
  EXPECT_TRUE(now.empty());
  EXPECT_FALSE(store.ShareFrom(1, now));
  ASSERT_TRUE(store.ShareFrom(4, now));
  EXPECT_EQ(Messages(now), std::vector<std::wstring>{L"四"});
}

// Taken by the one holder left, the posts are moved (the array goes over whole); taken while
// another share holds them, copied. Once every holder has let go, the store says so.
TEST(ResStore, TakenPostsMoveOnlyFromTheLastHolder) {
  bbs::ResStore store;
  Load(store, {L"一", L"二"});
  Load(store, {L"三"});
  bbs::ResShare first, second;
  ASSERT_TRUE(store.ShareFrom(1, first));
  ASSERT_TRUE(store.ShareFrom(2, second));
  std::vector<bbs::ResInfo> taken(1, Post(L"前"));
  first.TakeInto(taken);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(Messages(taken), (std::vector<std::wstring>{L"前", L"一", L"二", L"三"}));
  EXPECT_EQ(Messages(second), (std::vector<std::wstring>{L"二", L"三"}));  // copied from, not emptied

  bbs::ResShare again;
  ASSERT_TRUE(store.ShareFrom(2, again));
  EXPECT_EQ(Messages(again), (std::vector<std::wstring>{L"二", L"三"}));
  again.clear();
  std::vector<bbs::ResInfo> last;
  second.TakeInto(last);
  EXPECT_EQ(Messages(last), (std::vector<std::wstring>{L"二", L"三"}));
  bbs::ResShare gone;
  EXPECT_FALSE(store.ShareFrom(1, gone));
  EXPECT_TRUE(gone.empty());

  // A first load taken by its only holder: the store's array itself.
  bbs::ResStore fresh;
  Load(fresh, {L"一", L"二"});
  bbs::ResShare only;
  ASSERT_TRUE(fresh.ShareFrom(0, only));
  const bbs::ResInfo* whole = &only[0];
  std::vector<bbs::ResInfo> all;
  only.TakeInto(all);
  EXPECT_EQ(&all[0], whole);
  // What comes after posts let go of is still there.
  Load(fresh, {L"三"});
  bbs::ResShare next;
  ASSERT_TRUE(fresh.ShareFrom(3, next));
  EXPECT_EQ(Messages(next), std::vector<std::wstring>{L"三"});
  EXPECT_FALSE(fresh.ShareFrom(2, next));
}

}  // namespace res_store_test
