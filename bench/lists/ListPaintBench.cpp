// One page (30 rows) of the channel list with the two-line template, painted by the list into
// an image, against the same texts already expanded and drawn with plain drawText calls.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/settings/DefaultTemplates.h"

namespace {

constexpr int kRows = 30;
constexpr int kWidth = 900;

// Both benchmarks share this static list. The count check fills it on the first call only, so
// later calls don't append another 30 rows.
CChannelList& Channels() {
  static CChannelList list;
  if (list.GetCount() == 0) {
    for (int i = 0; i < kRows; ++i) {
      CChannelList::Texts t;
      t[CChannelList::kTextName] = L"配信チャンネル" + std::to_wstring(i);
      // 31 letters and one digit make 32 characters. The digit repeats every ten rows, so rows 3,
      // 13 and 23 carry the same id.
      t[CChannelList::kTextId] = std::wstring(31, L'A') + std::to_wstring(i % 10);
      t[CChannelList::kTextGenre] = L"ゲーム";
      t[CChannelList::kTextDetail] = L"雑談 - まったり";
      t[CChannelList::kTextContactUrl] = L"http://jbbs.shitaraba.net/bbs/read.cgi/game/48538/1395690547/";
      t[CChannelList::kTextUptime] = L"1:23";
      t[CChannelList::kTextComment] = L"こんばんは";
      CChannelList::CItem item(L"SP", L"http://yp.example/", false, 0, 0xFFFFFF, t);
      item.listeners = 10 + i;
      item.relays = i % 4;
      item.bitrate = 512;
      // 83 minutes agrees with the 1:23 put in the uptime text above.
      item.uptimeMinutes = 83;
      list.AddItem(item);
    }
  }
  return list;
}

void BM_ListPaintsPage(benchmark::State& state) {
  ColumnFormatList formats;
  qvl::settings::MakeTemplateTwoLines(formats);
  CChannelListCtrl list(Channels(), formats);
  list.ResetColumns();
  list.SetItemCountKeepScroll(kRows);
  QImage image(kWidth, list.ItemHeight() * kRows, QImage::Format_RGB32);
  for (auto _ : state) {
    // The painter is made and ended inside the timed loop here and in the yardstick, so both pay
    // for its setup.
    QPainter painter(&image);
    for (int row = 0; row < kRows; ++row) {
      list.DrawItem(painter, row, QRect(0, row * list.ItemHeight(), kWidth, list.ItemHeight()), row == 3, row == 3);
    }
  }
}
BENCHMARK(BM_ListPaintsPage);

// The yardstick: the list's own texts, expanded once, drawn one after another.
void BM_PlainDrawTextPage(benchmark::State& state) {
  ColumnFormatList formats;
  qvl::settings::MakeTemplateTwoLines(formats);
  CChannelListCtrl list(Channels(), formats);
  list.ResetColumns();
  list.SetItemCountKeepScroll(kRows);
  std::vector<std::vector<QString>> texts(kRows);
  // Expansion happens before timing starts: each row is prepared, then its texts are copied out of
  // the row cache before the next row's turn.
  for (int row = 0; row < kRows; ++row) {
    list.PrepareRow(row);
    ColumnFormat column;
    for (int c = 0; list.RowCache().GetAt(c, column); ++c) {
      LineFormat line;
      for (int i = 0; column.GetLine(i, line); ++i) {
        // Empty parts are kept too, so every line adds three entries, in left, center, right
        // order.
        for (const auto* part : {&line.left, &line.center, &line.right}) texts[row].push_back(QString::fromStdWString(part->format));
      }
    }
  }
  QImage image(kWidth, list.ItemHeight() * kRows, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    // A new painter starts with the image's default font, so the list's font has to be set on each
    // pass.
    painter.setFont(list.font());
    for (int row = 0; row < kRows; ++row) {
      painter.fillRect(QRect(0, row * list.ItemHeight(), kWidth, list.ItemHeight()), Qt::white);
      int x = 0;
      for (const QString& text : texts[row]) {
        painter.drawText(QRect(x, row * list.ItemHeight(), 120, list.ItemHeight()), Qt::AlignVCenter, text);
        // Steps of 60 under boxes 120 wide make neighbours overlap. After 15 texts x is back at 0,
        // as 840 + 60 = 900.
        x = (x + 60) % kWidth;
      }
    }
  }
}
BENCHMARK(BM_PlainDrawTextPage);

}  // namespace

int main(int argc, char** argv) {
  // This must precede QApplication, which picks its platform plugin when constructed. The 0 keeps
  // a value already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
