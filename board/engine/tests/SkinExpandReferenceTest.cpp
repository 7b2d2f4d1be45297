// Expanding a whole res into one buffer against the key-by-key expansion it replaced (its
// template scanner kept here as the reference, each key looked up through GetResValue): the
// shipped skins and edge templates over a table of res and over a real merged thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/engine/BBSManager.h"
#include "board/engine/BBSSkin.h"
#include "board/engine/SkinConfig.h"
#include "board/engine/tests/EncodedText.h"
#include "utl/TextUtility.h"
#include "utl/ThreadSkin.h"
#include "testing/board/BoardServer.h"
#include "platform/text/Utf8.h"

namespace skin_expand_reference_test {

// Lookup replaces the key with its value in place and returns false for a key it does not know.
// For "a<&Name/>b", open is 1, keyStart 3 and close 7; the output gets "a", the value, and then
// the rest from position 9.
std::wstring ReferenceExpand(const std::wstring& text, const std::function<bool(std::wstring&)>& lookup) {
  std::wstring out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find(L"<&", pos);
    if (open == std::wstring::npos) break;
    const std::size_t keyStart = open + 2;
    const std::size_t end = text.find_first_of(L"</", keyStart);
    std::size_t close = std::wstring::npos;
    // A slash with no ">" right behind it belongs to the key, so the search goes on past it. A "<"
    // ends the search, because a key cannot run into another tag.
    for (std::size_t i = end; i != std::wstring::npos; i = text.find_first_of(L"</", i + 1)) {
      if (text[i] == L'<') break;
      if (i + 1 < text.size() && text[i + 1] == L'>') {
        close = i;
        break;
      }
    }
    // With no proper end, only the "<&" is copied and scanning resumes right behind it. In
    // "<&<&Name/>/>" the first opener therefore stays as text, the inner key is expanded, and the
    // last "/>" is copied as it stands.
    if (close == std::wstring::npos) {
      out.append(text, pos, keyStart - pos);
      pos = keyStart;
      continue;
    }
    out.append(text, pos, open - pos);
    std::wstring key = text.substr(keyStart, close - keyStart);
    // The value is appended and never scanned again, so a placeholder inside a name or message is
    // not expanded.
    if (lookup(key)) {
      out += key;
    } else {
      // An unknown key keeps its whole placeholder, from "<&" through "/>".
      out.append(text, open, close + 2 - open);
    }
    pos = close + 2;
  }
  out.append(text, pos, std::wstring::npos);
  return out;
}

// Starts with the five shipped texts, read from the source tree, and adds made-up templates for
// cases those texts may not contain.
std::vector<std::wstring> Templates() {
  utl::ThreadSkin texts;
  utl::LoadThreadSkin(texts, std::filesystem::path(QVL_SOURCE_ROOT) / "board", L"default", L"default");
  std::vector<std::wstring> all = {texts.res, texts.resNew, texts.popupRes, texts.header, texts.popupHeader};
  // Every key twice and in other cases, skin keys in a res, unknown and broken placeholders.
  std::wstring every;
  // Each key appears twice in the same template, so a value reused for the second place is
  // compared as well as the first.
  for (const wchar_t* key :
       {L"Number", L"NumberText", L"NumberAnchor", L"Name", L"NameText", L"NameExist", L"NameBR", L"Mail",
        L"MailText", L"MailExist", L"MailSage", L"MailAge", L"Date", L"DateTime", L"DateTimeText", L"Time",
        L"TimeText", L"TimeSecond", L"TimeSecondText", L"ID", L"IDText", L"IDExist", L"IDLink", L"IDCounter",
        L"IDNumber", L"IDNumberText", L"Message", L"BackColor", L"FontName", L"NewColor", L"ScrollColor"}) {
    every += L"[<&" + std::wstring(key) + L"/>|<&" + std::wstring(key) + L"/>]";
  }
  all.push_back(every);
  // Covers other letter cases, an empty key, nested openers, a space inside the end mark, and a
  // longer key that begins with a known one.
  all.push_back(L"<&name/><&NAMETEXT/><&idnumbertext/><&Unknown/><&/><&<&Name/>/><&Name/ ><&Name"
                L"<&Name>/><& Name/><&TimeSecondTextXX/>&<>/></><<&&Name/>/>");
  all.push_back(L"");
  // Here the text ends right after the opener, so the search for an end starts at the very end of
  // the string.
  all.push_back(L"<&");
  all.push_back(L"text without keys");
  return all;
}

// Number and message are the same for every res; the parameters are what the table varies.
bbs::ResInfo Res(std::wstring name, std::wstring mail, std::wstring date, std::wstring id, int ordinal, int total,
                 int serial) {
  bbs::ResInfo r;
  r.number = L"12";
  r.name = std::move(name);
  r.mail = std::move(mail);
  r.date = qvl::text::ToUtf16(date);
  r.id = std::move(id);
  r.idOrdinal = ordinal;
  r.idTotal = total;
  r.idSerial = serial;
  r.message = u"本文 <br> <a class=\"anchor:1\" href=\"\">&gt;&gt;1</a> &amp;";
  return r;
}

// Ten names times four mails give 40 res. The names include ones with tags, plain numbers, a
// range, escaped brackets and an empty one, since these take different ways through the name
// handling.
std::vector<bbs::ResInfo> ResTable() {
  std::vector<bbs::ResInfo> all;
  const std::vector<std::wstring> names = {L"名無し", L"  名無し ", L"<b>名無し</b>", L"名無し</b>◆trip<b>", L" 12 ",
                                           L"1-3", L"", L"太郎<b>x</b>", L"&lt;b&gt;", L"<B>太</B>"};
  const std::vector<std::wstring> mails = {L"", L"sage", L"Sage", L"age"};
  const std::vector<std::wstring> dates = {L"2024/09/10(火) 07:22:22.16", L"削除", L"2024/01/01 10:05", L""};
  const std::vector<std::wstring> ids = {L"", L"Xy7zQ9w2", L"a\"onmouseover=\"x"};
  int n = 0;
  for (const auto& name : names)
    for (const auto& mail : mails) {
      const auto& date = dates[static_cast<std::size_t>(n) % dates.size()];
      const auto& id = ids[static_cast<std::size_t>(n) % ids.size()];
      // The remainders produce zero and non-zero counts in many pairings, also ones a real thread
      // would not have, such as ordinal 1 of total 0 at n = 4. Both expansions must still agree on
      // them.
      all.push_back(Res(name, mail, date, id, n % 3, n % 4, n % 5));
      ++n;
    }
  return all;
}

// The third config flips switches relative to the thread defaults, so it goes on differing from
// them if those defaults change.
std::vector<sl::SkinConfig> Configs() {
  std::vector<sl::SkinConfig> all = {sl::SkinConfig::ThreadDefaults(), sl::SkinConfig::PopupDefaults()};
  auto plain = sl::SkinConfig::ThreadDefaults();
  plain.name.bold = !plain.name.bold;
  plain.name.format = 0;
  plain.id.enable = !plain.id.enable;
  plain.color.back.enable = !plain.color.back.enable;
  all.push_back(plain);
  return all;
}

// The expected text asks GetResValue for one key at a time, so a failure means the whole-buffer
// expansion differs from the single values, not that either is wrong in itself.
void ExpectSameAsReference(const bbs::BBSSkin& skin, const bbs::ResInfo& res, const std::wstring& templ) {
  const std::wstring expected =
      ReferenceExpand(templ, [&](std::wstring& key) { return skin.GetResValue(key, res); });
  EXPECT_EQ(skin.ExpandRes(templ, res), expected) << utl::ToNarrow(templ.substr(0, 60)) << " / " << utl::ToNarrow(res.name);
  // The buffer starts with text in it because ExpandResTo has to append and leave what is already
  // there.
  std::wstring appended = L"before";
  skin.ExpandResTo(templ, res, appended);
  EXPECT_EQ(appended, L"before" + expected);
}

TEST(SkinExpandReference, TableOfResOverEveryTemplateAndConfig) {
  const auto templates = Templates();
  for (const auto& config : Configs()) {
    // The empty name and the one made of regex characters check that both expansions treat unusual
    // default names alike.
    for (const std::wstring defaultName : {L"名無し", L"", L"(a+)+$"}) {
      const bbs::BBSSkin skin(config, defaultName);
      for (const auto& templ : templates) {
        // A header has no res behind it, so the reference uses GetValue and keys such as Name stay
        // as placeholders.
        EXPECT_EQ(skin.ExpandHeader(templ), ReferenceExpand(templ, [&](std::wstring& key) { return skin.GetValue(key); }));
        for (const auto& res : ResTable()) ExpectSameAsReference(skin, res, templ);
      }
    }
  }
}

// Takes posts through the real path of download, merge and take, so that IDs, counters and links
// are filled in by the engine and not by hand.
TEST(SkinExpandReference, RealMergedThread) {
  qvl::testing::BoardServer server;
  std::string dat;
  for (int i = 1; i <= 60; ++i) {
    // Fields are separated by "<>", and the title stands in the first line only. Every third post
    // has an empty mail, and four IDs are shared by fifteen posts each, so counters appear. Post
    // 5, for example, has mail sage and ID Id1 and links to post 3.
    dat += Sjis(L"名無し<>" + std::wstring(i % 3 ? L"sage" : L"") + L"<>2024/09/10(火) 07:22:22.16 ID:Id" +
                std::to_wstring(i % 4) + L"<> <a href=\"../test/read.cgi/b/1700000000/" + std::to_wstring(i / 2 + 1) +
                L"\" target=\"_blank\">&gt;&gt;" + std::to_wstring(i / 2 + 1) +
                L"</a> <br> 本文 http://example.com/a?b=" + std::to_wstring(i) + L" ①㈱髙 <>" +
                (i == 1 ? L"スレ" : L"")) +
           "\n";
  }
  server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=板\nBBS_NONAME_NAME=名無し\n"));
  server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ (60)\n"));
  server.SetFile("/b/dat/1700000000.dat", dat);
  bbs::BBSManager manager;
  ASSERT_TRUE(manager.OpenBoard(server.WideUrl("/test/read.cgi/b/1700000000/"), L"", L"ua", {}, 5000));
  int status = 0;
  ASSERT_EQ(manager.LoadThreadList(L"ua", {}, 5000, status), 0);
  manager.LoadThread(L"ua", {}, 5000, status);
  // The merge has to come between loading and taking, as TakeAllRes hands over what was merged.
  manager.MergeRes(false, 5, {});
  std::vector<bbs::ResInfo> all;
  bool rebuilt = false;
  manager.TakeAllRes(all, rebuilt);
  // The load's own result is not looked at, so this count catches a failed one. Without it the
  // loops below would pass over an empty list.
  ASSERT_EQ(all.size(), 60u);
  std::wstring defaultName;
  manager.GetDefaultName(defaultName);
  const auto templates = Templates();
  for (const auto& config : Configs()) {
    const bbs::BBSSkin skin(config, defaultName);
    for (const auto& res : all) {
      for (const auto& templ : templates) ExpectSameAsReference(skin, res, templ);
    }
  }
}

}  // namespace skin_expand_reference_test
