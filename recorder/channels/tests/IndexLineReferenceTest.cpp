// The index line parser and the entity decoder against the plain forms they replaced: a
// character loop for the fields, five replace passes for the entities. Every short text over
// the characters that matter, and random longer ones (the parser reads eight characters at a
// time, so every length and offset of a mark is tried).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"

namespace index_line_reference_test {

using Texts = CChannelList::Texts;

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

int ReferenceParse(Texts* texts, std::wstring_view body, std::size_t* pos) {
  const std::size_t len = body.size();
  if (*pos >= len) return 0;
  int separators = 0;
  int slot = 0;
  std::size_t start = *pos;
  auto store = [&](std::size_t end) {
    if (slot < CChannelList::kTextCount) (*texts)[static_cast<std::size_t>(slot)].assign(body.substr(start, end - start));
    ++slot;
  };
  bool afterLt = false;
  for (std::size_t p = *pos; p < len; ++p) {
    wchar_t c = body[p];
    if (c == L'<') {
      afterLt = true;
    } else if (c == L'>' && afterLt) {
      afterLt = false;
      if (separators < CChannelList::kTextCount) {
        store(p - 1);
        ++separators;
        start = p + 1;
      }
    } else if (IsLineEnd(c)) {
      store(p);
      while (p < len && IsLineEnd(body[p])) ++p;
      *pos = p;
      return separators;
    } else {
      afterLt = false;
    }
  }
  store(len);
  *pos = len;
  return separators;
}

void ReplaceAll(std::wstring& text, std::wstring_view entity, wchar_t c) {
  std::size_t p = text.find(entity);
  while (p != std::wstring::npos) {
    text.replace(p, entity.size(), 1, c);
    p = text.find(entity, c == L'&' ? p : p + 1);
  }
}

std::wstring ReferenceDecode(std::wstring text) {
  ReplaceAll(text, L"&amp;", L'&');
  ReplaceAll(text, L"&lt;", L'<');
  ReplaceAll(text, L"&gt;", L'>');
  ReplaceAll(text, L"&quot;", L'"');
  ReplaceAll(text, L"&#039;", L'\'');
  return text;
}

// Parses the whole body both ways, line by line, from texts that start out the same.
void ExpectSameParse(const std::wstring& body) {
  CChannelList list;
  Texts fast, reference;
  for (std::size_t k = 0; k < fast.size(); ++k) fast[k] = reference[k] = L"old" + std::to_wstring(k);
  std::size_t fastPos = 0, referencePos = 0;
  while (referencePos < body.size()) {
    const int expected = ReferenceParse(&reference, body, &referencePos);
    ASSERT_EQ(list.ParseIndexLine(&fast, body, &fastPos), expected) << body;
    ASSERT_EQ(fastPos, referencePos) << body;
    ASSERT_EQ(fast, reference) << body;
  }
  EXPECT_EQ(list.ParseIndexLine(&fast, body, &fastPos), 0);
}

// Calls f with every sequence of up to maxLength picks out of n, shortest first, until f
// returns false.
template <class F>
void ForEachSequence(int n, int maxLength, F&& f) {
  std::vector<int> digits;
  for (int length = 0; length <= maxLength; ++length) {
    digits.assign(static_cast<std::size_t>(length), 0);
    for (;;) {
      if (!f(digits)) return;
      std::size_t k = 0;
      while (k < digits.size() && ++digits[k] == n) digits[k++] = 0;
      if (k == digits.size()) break;
    }
  }
}

TEST(IndexLineReference, EveryShortBodyOverMarksAndText) {
  const std::wstring alphabet = L"<>\r\nx";
  // All bodies of up to seven characters: 5^7 of them.
  ForEachSequence(static_cast<int>(alphabet.size()), 7, [&](const std::vector<int>& digits) {
    std::wstring body;
    for (int d : digits) body += alphabet[static_cast<std::size_t>(d)];
    ExpectSameParse(body);
    return !HasFatalFailure();
  });
}

TEST(IndexLineReference, RandomLongBodiesAndOverlongLines) {
  std::mt19937 random(7144);
  const std::wstring pieces[] = {L"<>", L"<", L">", L"\r\n", L"\n", L"\r", L"配信", L"abcdefghijk", L"&lt;", L"<<>>"};
  for (int round = 0; round < 3000; ++round) {
    std::wstring body;
    const int count = static_cast<int>(random() % 80);
    for (int k = 0; k < count; ++k) body += pieces[random() % std::size(pieces)];
    ExpectSameParse(body);
    if (HasFatalFailure()) return;
  }
  // More separators than slots: the rest of the line stays in the last slot's text.
  std::wstring line;
  for (int k = 0; k < 30; ++k) line += L"f" + std::to_wstring(k) + L"<>";
  ExpectSameParse(line + L"end\r\n" + line);
}

TEST(IndexLineReference, EntitiesDecodeAsFivePassesInTurn) {
  CChannelList list;
  const std::vector<std::wstring> pieces = {L"&", L"amp;", L"lt;", L"gt;", L"quot;", L"#039;", L"a", L";", L"l", L"&am"};
  // Every sequence of up to five pieces, then random longer ones.
  auto check = [&](const std::wstring& text) {
    std::wstring fast = text;
    ASSERT_TRUE(list.DecodeEntities(&fast));
    ASSERT_EQ(fast, ReferenceDecode(text)) << text;
  };
  ForEachSequence(static_cast<int>(pieces.size()), 5, [&](const std::vector<int>& digits) {
    std::wstring text;
    for (int d : digits) text += pieces[static_cast<std::size_t>(d)];
    check(text);
    return !HasFatalFailure();
  });
  if (HasFatalFailure()) return;
  std::mt19937 random(39);
  for (int round = 0; round < 20000; ++round) {
    std::wstring text;
    const int count = static_cast<int>(random() % 24);
    for (int k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
    check(text);
    if (HasFatalFailure()) return;
  }
}

// The merge decodes the entities of the name, genre, detail, artist, title, album and comment
// (and no other field), wherever an '&' stands in them.
TEST(IndexLineReference, MergedLinesDecodeTheirTextFields) {
  std::mt19937 random(5940);
  const std::wstring pieces[] = {L"&amp;", L"&lt;", L"&", L"x", L"配信", L"&quot;", L"abcdefg", L"&#039;", L"<"};
  const int decoded[] = {CChannelList::kTextName, CChannelList::kTextGenre, CChannelList::kTextDetail,
                         CChannelList::kTextArtist, CChannelList::kTextTitle, CChannelList::kTextAlbum,
                         CChannelList::kTextComment};
  for (int round = 0; round < 300; ++round) {
    Texts fields;
    std::wstring line;
    for (int k = 0; k < 19; ++k) {
      std::wstring text;
      const int count = static_cast<int>(random() % 7);
      for (int j = 0; j < count; ++j) text += pieces[random() % std::size(pieces)];
      if (k == CChannelList::kTextName) text += L"n";  // a channel always has a name
      if (k == CChannelList::kTextId) text = L"0123456789ABCDEF0123456789ABCDE" + std::to_wstring(round % 10);
      fields[static_cast<std::size_t>(k)] = text;
      line += text + (k < 18 ? L"<>" : L"\r\n");
    }
    Texts parsed;
    std::size_t at = 0;
    ASSERT_EQ(ReferenceParse(&parsed, line, &at), 18) << line;
    CChannelList list;
    ASSERT_TRUE(list.UpdateFromIndexText(L"YP", L"http://yp.example/", false, 0, 0xFFFFFF, line.c_str(), 5));
    for (int k = 0; k < 19; ++k) {
      const bool decodes = std::find(std::begin(decoded), std::end(decoded), k) != std::end(decoded);
      const std::wstring& raw = parsed[static_cast<std::size_t>(k)];
      std::wstring got;
      list.GetText(0, k, &got);
      EXPECT_EQ(got, decodes ? ReferenceDecode(raw) : raw) << "field " << k << " of " << line;
    }
  }
}

}  // namespace index_line_reference_test
