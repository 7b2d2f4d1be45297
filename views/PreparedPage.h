#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "board/engine/ResInfo.h"

namespace bbs {
class BBSOperator;
}

// A thread's first document (its header and first chunk, in the bytes a view loads) made on the
// board engine's worker as soon as the posts are parsed, while the main thread still waits for
// the web engine to start. The view that opens with that same list takes it instead of making it.
class PreparedPage {
public:
  // The posts a new document of a thread starts with: [from, to), after the first post when
  // `first`.
  struct Chunk {
    std::size_t from = 0;
    std::size_t to = 0;
    bool first = false;
    bool operator==(const Chunk&) const = default;
  };
  // For a list of `size` posts showing the last `latest` (0: all) in chunks of `partial` (0: one).
  static Chunk FirstChunk(std::size_t size, int latest, int partial);

  // Each list the operator parses from now on is prepared, until a view attaches itself to it.
  static void Arm(bbs::BBSOperator& op);
  static void Prepare(const std::shared_ptr<const std::vector<bbs::ResInfo>>& list);
  // The document prepared for that list and chunk with that default name and those link colours (their LinkColourKey)
  // into out; whatever was
  // prepared is let go either way, and a list asked for is not prepared afterwards.
  static bool Take(const std::vector<bbs::ResInfo>* list, const Chunk& chunk, const std::wstring& defaultName,
                   std::size_t linkColours, QByteArray& out);
};
