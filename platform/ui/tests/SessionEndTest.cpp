#include <gtest/gtest.h>

#include <csignal>

#include "platform/ui/SessionEnd.h"
#include "platform/ui/tests/QtTestApp.h"
#include "testing/qt/ServeEventsUntil.h"

namespace {

// Each signal closes the program once, from the event loop; afterwards the defaults are back.
TEST(SessionEnd, TermAndHangUpCloseThroughTheEventLoop) {
  QtTestApp();
  for (const int signal : {SIGTERM, SIGHUP}) {
    int closes = 0;
    {
      qvl::ui::SessionEnd end([&closes] { ++closes; });
      ASSERT_EQ(::raise(signal), 0);
      EXPECT_EQ(closes, 0);  // not inside the handler
      EXPECT_TRUE(qvl::testing::ServeEventsUntil([&] { return closes == 1; })) << signal;
    }
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

}  // namespace
