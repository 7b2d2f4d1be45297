#pragma once

#include <functional>
#include <map>
#include <vector>

namespace qvl::ui {

// Maps command ids, and ranges of ids, to handlers; the menus and the posted WM_COMMAND
// messages both go through it.
class CommandDispatcher {
public:
  using Handler = std::function<void()>;
  using RangeHandler = std::function<void(int id)>;

  void On(int id, Handler handler);
  // first..last inclusive; a single id registered with On wins over a range.
  void OnRange(int first, int last, RangeHandler handler);
  // True when a handler ran.
  bool Dispatch(int id) const;
  bool Handles(int id) const;

private:
  struct Range {
    int first;
    int last;
    RangeHandler handler;
  };
  const Range* FindRange(int id) const;

  std::map<int, Handler> single_;
  std::vector<Range> ranges_;
};

}  // namespace qvl::ui
