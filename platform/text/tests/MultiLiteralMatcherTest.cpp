/*
 * Compares the matcher with a plain substring search. Each literal is added with its index as the
 * key, Build runs after the last Add, and Scan then hands the keys it finds to a callback. The
 * keys are collected in a set, so neither their order nor repeated reports of one key affect the
 * result.
 */
#include "platform/text/MultiLiteralMatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace multi_literal_matcher_test {

using qvl::text::MultiLiteralMatcher;

// Every (key) whose literal occurs in text, found the plain way.
std::set<int> Naive(const std::vector<std::wstring>& literals, const std::wstring& text) {
  // An empty literal is skipped because find would report it at position 0 of every text, while
  // the matcher is expected never to report it.
  std::set<int> keys;
  for (std::size_t k = 0; k < literals.size(); ++k)
    if (!literals[k].empty() && text.find(literals[k]) != std::wstring::npos)
      keys.insert(static_cast<int>(k));
  return keys;
}

TEST(MultiLiteralMatcher, FindsOverlappingAndNestedLiterals) {
  const std::vector<std::wstring> literals = {L"he", L"she", L"his", L"hers", L"配信", L"信",
                                              L"ｶﾞ", L"", L"\U0002000B"};
  MultiLiteralMatcher m;
  for (std::size_t k = 0; k < literals.size(); ++k) m.Add(literals[k], static_cast<int>(k));
  m.Build();
  // "ushers" must give the keys 0, 1 and 3: "she" and "hers" overlap, and "he" lies inside both.
  for (const std::wstring text : {L"ushers", L"配信中", L"信", L"ｶﾞﾝ\U0002000B", L"", L"hishe"}) {
    std::set<int> found;
    m.Scan(text, [&](int key) { found.insert(key); });
    EXPECT_EQ(found, Naive(literals, text));
  }
}

TEST(MultiLiteralMatcher, AgreesWithAPlainSearchOnRandomTexts) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(7);
  const std::wstring alphabet = L"abcア配信ﾞ\u3042\U0001F600";
  auto make = [&](int length) {
    std::wstring s;
    for (int i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::wstring> literals;
    // Literals of one to four characters from so small an alphabet often repeat or contain each
    // other; equal literals under different keys must all be reported.
    for (int k = 0; k < 12; ++k) literals.push_back(make(1 + static_cast<int>(random() % 4)));
    MultiLiteralMatcher m;
    for (std::size_t k = 0; k < literals.size(); ++k) m.Add(literals[k], static_cast<int>(k));
    m.Build();
    const std::wstring text = make(static_cast<int>(random() % 30));
    std::set<int> found;
    m.Scan(text, [&](int key) { found.insert(key); });
    ASSERT_EQ(found, Naive(literals, text));
  }
}

}  // namespace
