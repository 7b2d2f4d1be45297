/*
 * Builds a trie of literals and turns it into an automaton that reads a text without stepping
 * back. Add grows the trie, Build sorts the edges and links each node to its longest proper suffix
 * in the trie, and Step follows those links when a character does not fit.
 */
#include "platform/text/MultiLiteralMatcher.h"

#include <algorithm>
#include <deque>

namespace qvl::text {

namespace {
// Characters below this are looked up in a table at the root; the rest by binary search.
constexpr std::size_t kRootTable = 0x3100;  // ASCII, Latin, kana
}  // namespace

// Binary search, so the edges must already be sorted by Build.
int MultiLiteralMatcher::Child(int node, wchar_t c) const {
  const std::vector<Edge>& edges = nodes_[node].edges;
  const auto it = std::lower_bound(edges.begin(), edges.end(), c,
                                   [](const Edge& e, wchar_t v) { return e.c < v; });
  return it != edges.end() && it->c == c ? it->to : -1;
}

int MultiLiteralMatcher::Step(int state, wchar_t c) const {
  for (;;) {
    if (state == 0) {
      // A zero in the table means no edge, so the state stays at the root.
      const auto u = static_cast<std::size_t>(c);
      if (u < rootNext_.size()) return rootNext_[u];
      const int to = Child(0, c);
      return to < 0 ? 0 : to;
    }
    const int to = Child(state, c);
    if (to >= 0) return to;
    state = nodes_[state].fail;
  }
}

void MultiLiteralMatcher::Add(std::wstring_view literal, int key) {
  if (literal.empty()) return;
  int node = 0;
  for (const wchar_t c : literal) {
    int to = -1;
    // A linear search, since edges are unsorted until Build.
    for (const Edge& e : nodes_[node].edges)
      if (e.c == c) to = e.to;
    if (to < 0) {
      to = static_cast<int>(nodes_.size());
      nodes_[node].edges.push_back({c, to});
      nodes_.emplace_back();
    }
    node = to;
  }
  std::vector<int>& keys = nodes_[node].keys;
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

void MultiLiteralMatcher::Build() {
  for (Node& n : nodes_)
    std::sort(n.edges.begin(), n.edges.end(), [](const Edge& a, const Edge& b) { return a.c < b.c; });
  rootNext_.assign(kRootTable, 0);
  for (const Edge& e : nodes_[0].edges)
    if (static_cast<std::size_t>(e.c) < kRootTable) rootNext_[static_cast<std::size_t>(e.c)] = e.to;

  // Breadth first, so every failure target is finished before it is used.
  std::deque<int> queue;
  for (const Edge& e : nodes_[0].edges) {
    nodes_[e.to].fail = 0;
    queue.push_back(e.to);
  }
  while (!queue.empty()) {
    const int node = queue.front();
    queue.pop_front();
    Node& n = nodes_[node];
    // The suffix node is shallower, so its output is already final. With "she" and "he", the node
    // of "she" outputs itself and links to "he", so both are reported.
    const int suffixOutput = nodes_[n.fail].output;
    n.output = n.keys.empty() ? suffixOutput : node;
    n.outputLink = n.keys.empty() ? 0 : suffixOutput;
    for (const Edge& e : n.edges) {
      // Tries ever shorter suffixes of the parent until one continues with this character, or the
      // root is reached.
      int f = n.fail;
      int to = -1;
      for (;;) {
        to = Child(f, e.c);
        if (to >= 0 || f == 0) break;
        f = nodes_[f].fail;
      }
      nodes_[e.to].fail = to >= 0 && to != e.to ? to : 0;
      queue.push_back(e.to);
    }
  }
}

}  // namespace qvl::text
