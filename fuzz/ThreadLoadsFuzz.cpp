// A thread loaded in several fetches, on either board kind, each load taken by the view or not
// (a busy view): the view ends holding what the board counts with every post in its place, and
// the lines held, parsed again, give the same numbers.
// Input: a first byte (bit 0: Shitaraba; bits 1 to 7: whether the view takes load 1 to 7), then
// the bodies of up to eight fetches (the first whole, then what each differential fetch adds),
// cut at NUL bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "board/engine/BaseBBS.h"
#include "board/engine/ShitarabaBBS.h"
#include "fuzz/FuzzInput.h"

namespace {

// A board whose fetches answer with the bodies given, without a server.
template <class Board>
class FedBoard : public Board {
public:
  explicit FedBoard(int codePage) : Board(L"", L"ua", {}, 1000) {
    this->valid_ = true;
    this->info_.key = L"1700000000";
    this->info_.site.codePage = codePage;
  }
  void Feed(std::string body) { body_ = std::move(body); }
  int DownloadDat(const bbs::BaseBBS::DatRequest& request, const std::wstring&, const network::ProxySettings&, int,
                  int&, bbs::BaseBBS::DatAnswer& answer) const override {
    answer.full = request.heldBytes == 0;
    if (answer.full && body_.empty()) return bbs::kReadFailed;
    answer.lines = body_;
    return bbs::kDone;
  }

private:
  std::string body_;
};

void Check(bool holds) {
  if (!holds) std::abort();
}

template <class Board>
void LoadInSteps(Board& board, unsigned takes, const std::vector<std::string>& bodies) {
  std::vector<bbs::ResInfo> view;
  bbs::ResShare pending;
  for (std::size_t k = 0; k < bodies.size(); ++k) {
    board.Feed(bodies[k]);
    int status = 0;
    if (board.LoadDat(L"ua", {}, 1000, status) != bbs::kDone) continue;
    // As the manager asks: from the post after those the view holds, the answer replacing what
    // was pending.
    bbs::ResShare fresh;
    int from = static_cast<int>(view.size()) + 1;
    board.GetResFrom(fresh, from);
    if (from == 0) view.clear();
    pending = std::move(fresh);
    if (k + 1 >= bodies.size() || (takes >> k) & 1) pending.TakeInto(view);
  }
  Check(static_cast<int>(view.size()) == board.Info().resCount);
  for (std::size_t i = 0; i < view.size(); ++i) Check(view[i].number == std::to_wstring(i + 1));

  board.ReadHeldAgain();
  bbs::ResShare again;
  int from = 1;
  board.GetResFrom(again, from);
  Check(from == 0 && again.size() == view.size());
  for (std::size_t i = 0; i < view.size(); ++i) Check(again[i].number == view[i].number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned control = data[0];
  const auto bodies = qvl::fuzz::Parts(qvl::fuzz::Text(data + 1, size - 1), 8);
  if (control & 1) {
    FedBoard<bbs::ShitarabaBBS> board(51932);
    LoadInSteps(board, control >> 1, bodies);
  } else {
    FedBoard<bbs::BaseBBS> board(932);
    LoadInSteps(board, control >> 1, bodies);
  }
  return 0;
}
