#pragma once

namespace sl {

// What a property page keeps between openings: the description area and the name column.
struct PropertyPageState {
  bool details = true;
  int nameWidth = -1;  // -1: the grid's own width
};

}  // namespace sl
