/*
 * Exercises the page that keeps an ordered list of decoders for audio and for video, using a
 * made-up catalogue of filters. The catalogue lists the filters and turns a chosen one into a
 * class id; OnAdd then enters it in the page's public audio or video list, or refuses it with a
 * message. The fixture catches those messages, so tests can compare lists and refusals without a
 * dialog opening. The last test puts the media layer's decoders behind the same page.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include "platform/media/DecoderCatalogue.h"
#include "platform/ui/MessageBox.h"
#include "player/options/DetailDecoderDlg.h"
#include "player/options/tests/PageTestUtil.h"

namespace detail_decoder_dlg_test {

using Moniker = CDetailDecoderDlg::FilterMoniker;

// Sets only the first part, so two ids made here are equal exactly when their numbers are.
sl::ClassId Id(std::uint32_t n) {
  sl::ClassId id;
  id.data1 = n;
  return id;
}

class DetailDecoderDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Takes the place of the message box, which would wait for a user, and records each request as
    // text|caption.
    qvl::ui::SetMessageBoxHook([this](const qvl::ui::MessageBoxRequest& r) {
      messages.push_back(r.text + L"|" + r.caption);
      return qvl::ui::IDOK;
    });
    // Reads the member on each call, so a test can remove a filter after the page has opened.
    page.catalogue.enumerate = [this] { return filters; };
    page.catalogue.classId = [this](const Moniker& m) -> std::optional<sl::ClassId> {
      if (m.devicePath == L"broken") return std::nullopt;
      // The id is the name's length plus 100, or the length alone for the path "same". "Decoder
      // 10" gives 110 and "decoder 2" gives 109, while "Alpha" and "Gamma" both give 5 and so
      // collide.
      return Id(static_cast<std::uint32_t>(m.friendlyName.size() + (m.devicePath == L"same" ? 0 : 100)));
    };
  }
  // The hook captures the fixture, so it must be gone before the fixture is.
  void TearDown() override { qvl::ui::SetMessageBoxHook(nullptr); }

  // Gives the rows of one side in order, with a star after each checked name.
  std::vector<std::wstring> Names(CDetailDecoderDlg::Side side) {
    std::vector<std::wstring> out;
    QTreeWidget* list = page.List(side);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      out.push_back(qvl::ui::FromQString(list->topLevelItem(i)->text(1)) +
                    (list->topLevelItem(i)->checkState(0) == Qt::Checked ? L"*" : L""));
    return out;
  }

  QApplication& app = OptionsTestApp();
  QWidget host;
  std::vector<Moniker> filters{{L"Decoder 10", L"a"}, {L"decoder 2", L"b"}, {L"<b>Broken</b>", L"broken"},
                               {L"Alpha", L"same"}, {L"Gamma", L"same"}};
  std::vector<std::wstring> messages;
  // Declared last and so destroyed first, while the filters and messages its callbacks use still
  // exist.
  CDetailDecoderDlg page;
};

TEST_F(DetailDecoderDlgTest, InstalledDecodersInNaturalOrder) {
  page.Create(&host);
  std::vector<std::wstring> names;
  for (const Moniker& m : page.Installed()) names.push_back(m.friendlyName);
  // Digit runs compare as numbers, so 2 comes before 10, and case does not separate "decoder" from
  // "Decoder".
  EXPECT_EQ(names, (std::vector<std::wstring>{L"<b>Broken</b>", L"Alpha", L"decoder 2", L"Decoder 10", L"Gamma"}));
  EXPECT_EQ(page.Choices(CDetailDecoderDlg::kAudio)->count(), 5);
  EXPECT_EQ(page.Choices(CDetailDecoderDlg::kVideo)->currentIndex(), 0);
  EXPECT_TRUE(CDetailDecoderDlg::NaturalLess(L"x007", L"X10"));
  // Names that differ only in case are equal, so neither is less than the other, as a strict
  // ordering needs.
  EXPECT_FALSE(CDetailDecoderDlg::NaturalLess(L"abc", L"ABC"));
  EXPECT_TRUE(CDetailDecoderDlg::NaturalLess(L"ab", L"abc"));
}

TEST_F(DetailDecoderDlgTest, AddChecksOneEntryAndSameClassIdAddsNothing) {
  page.video = {{true, L"Old", Id(1)}, {true, L"Older", Id(2)}};  // two checked from the file stay
  page.Create(&host);
  EXPECT_EQ(Names(CDetailDecoderDlg::kVideo), (std::vector<std::wstring>{L"Old*", L"Older*"}));
  page.Choices(CDetailDecoderDlg::kVideo)->setCurrentIndex(1);  // Alpha, id 5
  page.OnAdd(CDetailDecoderDlg::kVideo);
  // Adding checks the new entry and clears the others, even though two were checked before.
  EXPECT_EQ(Names(CDetailDecoderDlg::kVideo), (std::vector<std::wstring>{L"Old", L"Older", L"Alpha*"}));
  page.Choices(CDetailDecoderDlg::kVideo)->setCurrentIndex(4);  // Gamma: the same id as Alpha
  page.OnAdd(CDetailDecoderDlg::kVideo);
  EXPECT_EQ(Names(CDetailDecoderDlg::kVideo), (std::vector<std::wstring>{L"Old", L"Older", L"Alpha*"}));
  // The row already holding the id is current, and the duplicate raises no message.
  EXPECT_EQ(page.List(CDetailDecoderDlg::kVideo)->currentIndex().row(), 2);
  EXPECT_TRUE(page.audio.empty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(DetailDecoderDlgTest, UnusableOrVanishedFilterIsRefused) {
  page.Create(&host);
  page.OnAdd(CDetailDecoderDlg::kAudio);  // "<b>Broken</b>" has no class id
  filters.erase(filters.begin());          // "Decoder 10" goes before it is added
  // The choices were filled at Create, so index 3 still offers "Decoder 10" after it has left the
  // catalogue.
  page.Choices(CDetailDecoderDlg::kAudio)->setCurrentIndex(3);
  page.OnAdd(CDetailDecoderDlg::kAudio);
  EXPECT_EQ(messages, (std::vector<std::wstring>(2, L"このフィルタは使用できません|QVLPlayer")));
  EXPECT_TRUE(page.audio.empty());
}

TEST_F(DetailDecoderDlgTest, CheckClicksRemoveAndMove) {
  page.audio = {{false, L"A", Id(1)}, {true, L"B", Id(2)}, {false, L"C", Id(3)}};
  page.Create(&host);
  QTreeWidget* list = page.List(CDetailDecoderDlg::kAudio);
  list->topLevelItem(0)->setCheckState(0, Qt::Checked);  // what a click on the box does
  // Checking A clears B, which keeps at most one entry checked; unchecking A below leaves none,
  // and B does not come back.
  EXPECT_EQ(Names(CDetailDecoderDlg::kAudio), (std::vector<std::wstring>{L"A*", L"B", L"C"}));
  list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(Names(CDetailDecoderDlg::kAudio), (std::vector<std::wstring>{L"A", L"B", L"C"}));

  list->setCurrentItem(list->topLevelItem(0));
  page.OnMove(CDetailDecoderDlg::kAudio, true);  // the first row stays
  page.OnMove(CDetailDecoderDlg::kAudio, false);
  EXPECT_EQ(Names(CDetailDecoderDlg::kAudio), (std::vector<std::wstring>{L"B", L"A", L"C"}));
  // The selection moves with the entry, so repeated moves act on the same decoder.
  EXPECT_EQ(list->currentIndex().row(), 1);
  list->setCurrentItem(list->topLevelItem(2));
  page.OnRemove(CDetailDecoderDlg::kAudio);
  EXPECT_EQ(Names(CDetailDecoderDlg::kAudio), (std::vector<std::wstring>{L"B", L"A"}));
  EXPECT_TRUE(list->selectedItems().empty());
  page.OnRemove(CDetailDecoderDlg::kAudio);  // no selection: nothing
  EXPECT_EQ(page.audio.size(), 2u);

  page.Dxva2Box()->click();
  // The flag starts on and follows the click at once, without Destroy.
  EXPECT_FALSE(page.dxva2);
}

TEST_F(DetailDecoderDlgTest, TheMediaLayersDecodersAreOffered) {
  qvl::media::DecoderInfo h264;
  h264.name = "h264";
  h264.friendlyName = "FFmpeg H.264 / AVC";
  h264.id = qvl::media::DecoderCatalogue::IdForName("h264");
  qvl::media::DecoderInfo broken;
  broken.name = "odd";
  broken.friendlyName = "Odd";
  // Cannot be read as a class id. The decoder is still listed, but adding it is refused.
  broken.id = "not an id";
  CDetailDecoderDlg media;
  media.catalogue = CDetailDecoderDlg::FromMedia(std::make_shared<qvl::media::DecoderCatalogue>(
      std::vector<qvl::media::DecoderInfo>{h264, broken}));
  media.Create(&host);
  ASSERT_EQ(media.Installed().size(), 2u);
  EXPECT_EQ(media.Installed()[0].friendlyName, L"FFmpeg H.264 / AVC");
  media.OnAdd(CDetailDecoderDlg::kVideo);
  ASSERT_EQ(media.video.size(), 1u);
  EXPECT_EQ(media.video[0].id.ToString(), std::wstring(h264.id.begin(), h264.id.end()));  // ASCII
  media.Choices(CDetailDecoderDlg::kVideo)->setCurrentIndex(1);
  media.OnAdd(CDetailDecoderDlg::kVideo);
  EXPECT_EQ(media.video.size(), 1u);
  // The hook serves message boxes in general, so the refusal from this second page lands in the
  // fixture's list too.
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
