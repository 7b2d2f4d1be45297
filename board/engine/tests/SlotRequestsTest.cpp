/*
 * Checks how requests queue behind the one that is running on a slot. Each test calls Started with
 * a running request, offers more through Add, and then drains the queue with Runs, which turns
 * what Next hands out into a compact string to compare. The first test is a table of cases on
 * merging and order. The second covers requests dropped because their window was forgotten or
 * their target is no longer the current one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "board/engine/SlotRequests.h"

namespace {

using bbs::SlotRequests;
using Kind = SlotRequests::Kind;
using Request = SlotRequests::Request;

// Just the addresses of these two serve as window identities; the values 1 and 2 are not read.
// They must be separate objects so that a and b differ.
const int kWindowA = 1, kWindowB = 2;
const void* const a = &kWindowA;
const void* const b = &kWindowB;

// Target is set to 1 to match the default current of Runs, so a request built here counts as
// current unless a test changes its target or passes another current.
Request R(Kind kind, const void* window = nullptr, std::wstring text = {}, int number = 0) {
  Request r;
  r.kind = kind;
  r.window = window;
  r.target = 1;
  r.text = std::move(text);
  r.number = number;
  return r;
}

// What runs after the running request, in order: kind, window, text and number of each.
std::string Runs(SlotRequests& requests, std::uint64_t current = 1) {
  std::string out;
  // Calling Next until it gives nothing both lists the order and finishes the queue, so Serving is
  // expected to be false afterwards. The callback answers the same current target whatever the
  // kind.
  while (auto next = requests.Next([current](Kind) { return current; })) {
    out += std::to_string(static_cast<int>(next->kind));
    if (next->window == a) out += "a";
    if (next->window == b) out += "b";
    if (!next->text.empty()) out += std::string(next->text.begin(), next->text.end());
    // A zero number is left out, so a scroll of 19 reads as its kind digit followed by "(19) ",
    // while a plain reset is its kind digit and a space.
    if (next->number != 0) out += "(" + std::to_string(next->number) + ")";
    out += " ";
  }
  return out;
}

// Goes through the enum's numeric value just as Runs does, so the expected strings survive a
// reordering of Kind.
std::string K(Kind kind) { return std::to_string(static_cast<int>(kind)); }

// The requests asked share the running one's target here, so what is dropped or merged depends on
// kind, window, text and number alone.
TEST(SlotRequests, WhatWaitsForTheBusySlotAndInWhichOrder) {
  const auto update = K(Kind::UpdateView), reset = K(Kind::ResetView),
             scroll = K(Kind::ScrollView), end = K(Kind::ScrollToEnd), link = K(Kind::ExtractByLink),
             open = K(Kind::OpenThread);
  // Each row gives the running request, those asked in order, the expected result of each Add, and
  // the expected drain. A true in kept does not promise a run of its own: steps of 10 and -10 are
  // both accepted, yet nothing runs. With -5, to the end, -2, -3 the first step is lost to the
  // jump and the later two merge, giving the end and then -5.
  const struct {
    const char* name;
    Request running;
    std::vector<Request> asked;
    std::vector<bool> kept;
    std::string runs;
  } cases[] = {
      {"a reload asked during the same reload", R(Kind::Reload), {R(Kind::Reload)}, {false}, ""},
      {"an auto-reload asked during a reload", R(Kind::Reload), {R(Kind::AutoReload)}, {true}, K(Kind::AutoReload) + " "},
      {"an update during an update reads what has come since", R(Kind::UpdateView), {R(Kind::UpdateView)}, {true},
       update + " "},
      {"a reset during a reset", R(Kind::ResetView), {R(Kind::ResetView)}, {true}, reset + " "},
      {"the latest of a kind, where the first was asked", R(Kind::UpdateView),
       {R(Kind::ExtractByLink, a, L"x"), R(Kind::ResetView), R(Kind::ExtractByLink, a, L"y")}, {true, true, true},
       link + "ay " + reset + " "},
      {"each window's own", R(Kind::UpdateView),
       {R(Kind::ExtractByLink, a, L"x"), R(Kind::ExtractByLink, b, L"y"), R(Kind::ExtractByLink, a, L"z")},
       {true, true, true}, link + "az " + link + "by "},
      {"the same extraction of the same window as the running one", R(Kind::ExtractByLink, a, L"x"),
       {R(Kind::ExtractByLink, a, L"x"), R(Kind::ExtractByLink, b, L"x")}, {false, true}, link + "bx "},
      {"a reset takes in a waiting update", R(Kind::ScrollView, nullptr, {}, 3), {R(Kind::UpdateView), R(Kind::ResetView)},
       {true, true}, reset + " "},
      {"an update beside a waiting reset", R(Kind::ScrollView, nullptr, {}, 3), {R(Kind::ResetView), R(Kind::UpdateView)},
       {true, true}, reset + " "},
      {"scroll steps add up", R(Kind::UpdateView),
       {R(Kind::ScrollView, nullptr, {}, 10), R(Kind::ScrollView, nullptr, {}, 10), R(Kind::ScrollView, nullptr, {}, -1)},
       {true, true, true}, scroll + "(19) "},
      {"steps that cancel out", R(Kind::UpdateView),
       {R(Kind::ScrollView, nullptr, {}, 10), R(Kind::ScrollView, nullptr, {}, -10)}, {true, true}, ""},
      {"steps before the end end there; those after it count from it", R(Kind::UpdateView),
       {R(Kind::ScrollView, nullptr, {}, -5), R(Kind::ScrollToEnd), R(Kind::ScrollView, nullptr, {}, -2),
        R(Kind::ScrollView, nullptr, {}, -3)},
       {true, true, true, true}, end + " " + scroll + "(-5) "},
      {"steps never add up to the end", R(Kind::UpdateView),
       {R(Kind::ScrollView, nullptr, {}, INT_MAX - 1), R(Kind::ScrollView, nullptr, {}, 100)}, {true, true},
       scroll + "(" + std::to_string(INT_MAX - 1) + ") "},
      {"the latest thread of the list", R(Kind::OpenThread, nullptr, L"1"),
       {R(Kind::OpenThread, nullptr, L"1"), R(Kind::OpenThread, nullptr, L"2"), R(Kind::OpenThread, nullptr, L"3")},
       {false, true, true}, open + "3 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh object for each row keeps one case's leftovers out of the next.
    SlotRequests requests;
    requests.Started(c.running);
    EXPECT_TRUE(requests.Serving());
    // Streams the index so that a failure tells which of the asked requests was answered
    // differently.
    for (std::size_t i = 0; i < c.asked.size(); ++i) EXPECT_EQ(requests.Add(c.asked[i]), c.kept[i]) << i;
    EXPECT_EQ(Runs(requests), c.runs);
    EXPECT_FALSE(requests.Serving());
  }
}

// Covers two ways a waiting request goes without running: Forget removes those of one window, and
// a target that differs from the current one makes a request stale.
TEST(SlotRequests, RequestsForAThreadThatHasGoneAndThoseOfAWindowThatWentAreLetGo) {
  // Takes the request by value and returns it with another target, since R sets target 1.
  const auto at = [](Request r, std::uint64_t target) {
    r.target = target;
    return r;
  };
  SlotRequests requests;
  requests.Started(R(Kind::UpdateView));
  requests.Add(R(Kind::ResetView));
  requests.Add(R(Kind::ExtractByLink, a, L"x"));
  requests.Add(R(Kind::ExtractByLink, b, L"y"));
  requests.Forget(a);
  // Three were waiting and only the extraction for window a is removed, which leaves the reset and
  // the extraction for b.
  EXPECT_EQ(requests.Waiting(), 2u);
  // The thread changed before their turn came.
  EXPECT_EQ(Runs(requests, 2), "");
  // Draining a queue of nothing but stale requests must still release the slot.
  EXPECT_FALSE(requests.Serving());

  // The same object is started again, which also shows that it can be reused after a drain.
  requests.Started(R(Kind::UpdateView));
  requests.Add(R(Kind::ResetView));
  requests.Add(R(Kind::ScrollView, nullptr, {}, 5));
  // One asked for the thread after: what waits for the one before goes at once.
  requests.Add(at(R(Kind::ScrollView, nullptr, {}, 2), 2));
  requests.Add(at(R(Kind::UpdateView), 2));
  // The step of 5 for target 1 must not be added to the step of 2 for target 2: the result is 2,
  // not 7, and the earlier reset is gone as well.
  EXPECT_EQ(Runs(requests, 2), K(Kind::ScrollView) + "(2) " + K(Kind::UpdateView) + " ");
  // Nothing serves the slot now: the next request starts it anew.
  EXPECT_FALSE(requests.Serving());
}

}  // namespace
