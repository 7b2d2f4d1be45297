/*
 * Checks the values that new board and post records start with, such as a limit of 1000 posts, and
 * that copying a post carries its lists along.
 */
#include <gtest/gtest.h>

#include "board/engine/BoardInfo.h"
#include "board/engine/ResInfo.h"

namespace records_test {

TEST(Records, Defaults) {
  const bbs::BoardInfo info;
  EXPECT_EQ(info.resLimit, 1000);
  EXPECT_EQ(info.resCount, 0);
  EXPECT_EQ(info.site.codePage, 0);
  EXPECT_TRUE(info.key.empty() && info.site.host.empty());
  const bbs::ResInfo res;
  EXPECT_FALSE(res.absent);
  EXPECT_TRUE(res.isNew);
  EXPECT_EQ(res.idOrdinal + res.idTotal + res.idSerial, 0);
  bbs::ResInfo a;
  a.urls = {L"http://x/"};
  a.referrers = {3, 4};
  const bbs::ResInfo b = a;
  EXPECT_EQ(b.urls, a.urls);
  EXPECT_EQ(b.referrers, a.referrers);
}

}  // namespace
