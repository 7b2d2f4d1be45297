/*
 * Renders the opening document of a thread ahead of the view that will show it, and hands the
 * bytes over once. Arm ties Prepare to the operator's update callback; Prepare builds the page and
 * records the settings it was made with; Take gives it out when the view's request matches them.
 * All of them meet in one process-wide slot guarded by a mutex, so a newly prepared page replaces
 * the previous one.
 */
#include "views/PreparedPage.h"

#include <algorithm>
#include <mutex>

#include "board/engine/BBSOperator.h"
#include "board/engine/BBSSkin.h"
#include "common/boardconfig/BoardViewConfig.h"
#include "views/CustomDHtmlDialog.h"
#include "views/SkinRender.h"
#include "views/ViewEnvironment.h"
#include "utl/ThreadSkin.h"

namespace {

// The list is held weakly, so a page nobody takes does not keep its posts in memory. asked is an
// address used for comparison and is never dereferenced.
struct State {
  std::mutex lock;  // held while a page is made, so a view asking for it waits for it
  std::weak_ptr<const std::vector<bbs::ResInfo>> list;
  const void* asked = nullptr;
  PreparedPage::Chunk chunk;
  bool newly = false;
  std::wstring defaultName;
  std::size_t linkColours = 0;
  QByteArray bytes;
};

State& The() {
  static State state;
  return state;
}

}  // namespace

// With size 1000, latest 50 and partial 20 this gives from 950, to 970 and first set. With latest
// 1000 the difference is 0, so the chunk starts at post 0 and first stays false. The signed 64-bit
// subtraction keeps a latest larger than size from wrapping around.
PreparedPage::Chunk PreparedPage::FirstChunk(std::size_t size, int latest, int partial) {
  Chunk chunk;
  if (latest != 0 && static_cast<long long>(size) - latest >= 1) {
    chunk.from = size - static_cast<std::size_t>(latest);
    chunk.first = true;
  }
  chunk.to = partial > 0 ? std::min(size, chunk.from + static_cast<std::size_t>(partial)) : size;
  return chunk;
}

void PreparedPage::Arm(bbs::BBSOperator& op) {
  // The callback keeps a reference to op, so op must outlive its use.
  op.onResUpdate.Set([&op](bool scrolled) {
    std::shared_ptr<const std::vector<bbs::ResInfo>> list;
    if (!scrolled && op.newRes.Get(list) && list) Prepare(list);
  });
}

void PreparedPage::Prepare(const std::shared_ptr<const std::vector<bbs::ResInfo>>& list) {
  if (!list || list->empty()) return;
  auto& s = The();
  std::lock_guard hold(s.lock);
  // The view has already asked for this list, so a page made now would find no taker.
  if (s.asked == list.get()) return;
  const auto& config = ViewEnvironment::Config();
  const auto& texts = ViewEnvironment::Skin();
  const std::wstring name = ViewEnvironment::DefaultName();
  const Chunk chunk = FirstChunk(list->size(), config.board.def, config.board.partial);
  const std::wstring colours = LinkColourStyle(*list, config.threadSkin);
  const std::wstring html = ChunkHtml(*list, chunk.from, chunk.to, chunk.first, ThreadDocumentHeader(list->size(), colours),
                                      bbs::BBSSkin(config.threadSkin, name), texts, config.board.newly);
  s.bytes = CCustomDHtmlDialog::DocumentBytes(html);
  s.list = list;
  s.chunk = chunk;
  s.newly = config.board.newly;
  s.defaultName = name;
  s.linkColours = LinkColourKey(colours);
}

bool PreparedPage::Take(const std::vector<bbs::ResInfo>* list, const Chunk& chunk, const std::wstring& defaultName,
                        std::size_t linkColours, QByteArray& out) {
  auto& s = The();
  std::lock_guard hold(s.lock);
  // Recorded even when nothing matches: a Prepare that gets the lock after this call then skips
  // the same list.
  s.asked = list;
  const auto held = s.list.lock();
  // Locking the weak pointer first proves the list is still alive, so an equal address cannot
  // belong to a new list allocated where an old one was freed.
  const bool same = held && held.get() == list && s.chunk == chunk && s.newly == ViewEnvironment::Config().board.newly &&
                    s.defaultName == defaultName && s.linkColours == linkColours;
  if (same) out = std::move(s.bytes);
  s.list.reset();
  s.bytes = QByteArray();
  s.defaultName.clear();
  s.linkColours = 0;
  return same;
}
