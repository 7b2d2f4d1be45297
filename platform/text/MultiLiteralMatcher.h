#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace qvl::text {

// Finds many literals in a text in one pass (an Aho-Corasick automaton). Each literal carries a
// caller's key; Scan reports the key of every occurrence, so one text is read once however many
// literals are looked for. Characters compare exactly: fold case or width before adding and
// before scanning.
class MultiLiteralMatcher {
 public:
  // Adds a literal; an empty one is ignored (it would match everywhere).
  void Add(std::wstring_view literal, int key);
  // Makes the automaton; Add after Build needs another Build.
  void Build();
  bool Empty() const { return nodes_.size() <= 1; }

  // Calls report(key) for every occurrence of every literal in text; a key may come more than
  // once. Only after Build.
  template <class Report>
  void Scan(std::wstring_view text, Report&& report) const {
    int state = 0;
    for (const wchar_t c : text) {
      state = Step(state, c);
      for (int n = nodes_[state].output; n != 0; n = nodes_[n].outputLink) {
        for (const int key : nodes_[n].keys) report(key);
      }
    }
  }

 private:
  struct Edge {
    wchar_t c;
    int to;
  };
  struct Node {
    std::vector<Edge> edges;  // sorted by character after Build
    std::vector<int> keys;    // literals ending here
    int fail = 0;
    int output = 0;      // this node when it has keys, else the nearest suffix that has
    int outputLink = 0;  // the next shorter suffix node with keys
  };

  int Child(int node, wchar_t c) const;
  int Step(int state, wchar_t c) const;

  std::vector<Node> nodes_ = std::vector<Node>(1);
  std::vector<int> rootNext_;  // direct table of the root's edges for the first characters
};

}  // namespace qvl::text
