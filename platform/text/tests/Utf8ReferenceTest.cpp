// The one-pass decoder against the byte-wise decoder it replaced, kept here as the reference:
// every short sequence over the bytes where the rules change, the same placed across the
// eight-byte ASCII steps, random mixes, and real index.txt bodies.
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace utf8_reference_test {

constexpr char32_t kReplacement = 0xFFFD;

// Continuation bytes have 10 as their top two bits, which is the range 0x80 to 0xBF.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one sequence that starts at i and returns the bytes used, at least one, so the caller
// always moves on. The caller must handle ASCII itself: a lead below 0x80 would end in the last
// branch and count as invalid.
std::size_t ReferenceDecodeOne(std::string_view bytes, std::size_t i, char32_t& cp, bool& valid) {
  const auto b0 = static_cast<unsigned char>(bytes[i]);
  valid = true;
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    // The second byte has a narrower range after some leads. E0 followed by less than A0 would be
    // an overlong form of a value below U+0800, and ED followed by more than 9F would be a
    // surrogate.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    // Likewise F0 followed by less than 90 would encode a value below U+10000, and F4 followed by
    // more than 8F one above U+10FFFF.
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    valid = false;
    cp = kReplacement;
    return 1;
  }
  // Counts the lead and the continuation bytes accepted so far. A byte that doesn't fit is not
  // counted, so decoding resumes at it: E6 9B 7A uses two bytes for one U+FFFD, and the 'z'
  // survives.
  std::size_t n = 1;
  for (std::size_t k = 0; k < need; ++k, ++n) {
    if (i + n >= bytes.size()) {
      valid = false;
      break;
    }
    const auto b = static_cast<unsigned char>(bytes[i + n]);
    if (k == 0 ? (b < lo || b > hi) : !IsContinuation(b)) {
      valid = false;
      break;
    }
    // Each continuation byte adds six bits: E3 81 8D goes from 0x3 to 0xC1 to 0x304D.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (!valid) cp = kReplacement;
  return n;
}

// Replaces the contents of out and returns whether everything decoded was valid. With stopAtZero
// the text ends before the first zero byte; what follows is neither decoded nor judged.
bool ReferenceDecode(std::string_view bytes, bool stopAtZero, std::wstring& out) {
  out.clear();
  bool allValid = true;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      if (b0 == 0 && stopAtZero) break;
      out.push_back(static_cast<wchar_t>(b0));
      ++i;
      continue;
    }
    char32_t cp;
    bool valid;
    i += ReferenceDecodeOne(bytes, i, cp, valid);
    allValid = allValid && valid;
    out.push_back(static_cast<wchar_t>(cp));
  }
  return allValid;
}

// Checks every entry point on one input; returns false (after reporting) on a difference.
bool SameAsReference(const std::string& bytes) {
  std::wstring full, stopped;
  const bool valid = ReferenceDecode(bytes, false, full);
  ReferenceDecode(bytes, true, stopped);
  // Both output strings start with old text, so a decoder that appended or left a tail behind
  // would show up.
  std::wstring checked = L"stale";
  const bool checkedValid = qvl::text::FromUtf8Checked(bytes, checked);
  std::wstring into = L"a longer text that was here before and must go";
  qvl::text::FromUtf8Into(bytes, into);
  // FromUtf8 and FromUtf8Into must stop at a zero byte, while FromUtf8Full and FromUtf8Checked
  // must decode past it.
  const bool same = qvl::text::FromUtf8(bytes) == stopped && qvl::text::FromUtf8Full(bytes) == full &&
                    checked == full && checkedValid == valid && into == stopped;
  if (!same) {
    std::string hex;
    // Going through unsigned char keeps bytes from 0x80 up from becoming negative indexes; 0xE3
    // prints as "E3 ".
    for (unsigned char c : bytes) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15], hex += ' ';
    ADD_FAILURE() << "differs from the reference on " << hex;
  }
  return same;
}

// The bytes where the decoding rules change, plus ASCII and zero.
const std::vector<unsigned char> kEdgeBytes = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                               0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xE3, 0xEC, 0xED,
                                               0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};

TEST(Utf8ReferenceTest, EverySequenceOfUpToFourEdgeBytes) {
  std::string s;
  std::size_t failures = 0;
  // The lambda receives itself as an argument in order to recurse. It checks s at every depth, the
  // empty string included, which makes 1 + 26 + 676 + 17576 + 456976 inputs for the 26 edge bytes.
  const auto walk = [&](auto& self, int depth) -> void {
    // After the 21st difference no call descends any further, which keeps the output of a broken
    // decoder short.
    if (!SameAsReference(s) && ++failures > 20) return;
    if (depth == 4 || failures > 20) return;
    for (unsigned char b : kEdgeBytes) {
      s.push_back(static_cast<char>(b));
      self(self, depth + 1);
      s.pop_back();
    }
  };
  walk(walk, 0);
  EXPECT_EQ(failures, 0u);
}

TEST(Utf8ReferenceTest, NamedCasesAtEveryOffsetOfTheAsciiSteps) {
  const std::vector<std::string> cases = {
      "\xE6\x9B\xB8\xE3\x81\x8D",  // kana and kanji
      "\xEF\xBC\xA1",              // full-width A
      "\xC3\xA9",
      "\xF0\x9F\x98\x80",          // four bytes
      "\xF4\x8F\xBF\xBF",          // largest
      "\xC0\xAF",                  // overlong
      "\xE0\x80\xAF",
      "\xF0\x80\x80\xAF",
      "\xED\xA0\x80",              // surrogate
      "\xED\x9F\xBF",              // last before the surrogates
      "\xF4\x90\x80\x80",          // beyond U+10FFFF
      "\xE6\x9B",                  // truncated
      "\xF0\x9F\x98",
      "\x80\xBF",                  // stray continuations
      "\xC3\xC3\xA9",
      std::string("a\0b", 3),
  };
  for (const auto& c : cases) {
    // Zero to 17 leading letters put each case at every position within an eight-byte step, and
    // across the border between two steps.
    for (std::size_t before = 0; before <= 17; ++before) {
      for (std::size_t after : {0, 1, 7, 8, 9}) {
        SameAsReference(std::string(before, 'x') + c + std::string(after, 'y'));
        SameAsReference(std::string(before, 'x') + c);  // cut at the very end
        // Without its last byte a multi-byte case breaks off before ASCII, or at the end of the
        // input when after is 0.
        SameAsReference(std::string(before, 'x') + c.substr(0, c.size() - 1) + std::string(after, 'y'));
      }
    }
  }
}

TEST(Utf8ReferenceTest, RandomMixesOfAsciiRunsAndEdgeBytes) {
  std::mt19937 random(20240910);
  for (int round = 0; round < 50000; ++round) {
    std::string s;
    const int parts = static_cast<int>(random() % 12);
    for (int k = 0; k < parts; ++k) {
      if (random() % 3 == 0) {
        s.append(random() % 20, static_cast<char>('a' + random() % 26));
      } else {
        s.push_back(static_cast<char>(kEdgeBytes[random() % kEdgeBytes.size()]));
      }
    }
    // One difference is enough, as SameAsReference has already reported its bytes.
    if (!SameAsReference(s)) break;
  }
}

TEST(Utf8ReferenceTest, RealIndexBodiesAndTheirCuts) {
  const char* root = std::getenv("QVL_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/recorder/channels/tests/data/index.txt", std::ios::binary);
  const std::string fixture{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that can't be opened also yields an empty string. The test must stop here then, because
  // the loop below would never reach its size by appending nothing.
  ASSERT_FALSE(fixture.empty());
  std::string body;
  while (body.size() < (64u << 10)) body += fixture;
  EXPECT_TRUE(SameAsReference(body));
  // Cutting at 63 neighbouring positions lets some cuts fall inside a multi-byte character,
  // wherever the middle of the body happens to be.
  for (std::size_t cut = 1; cut < 64; ++cut) SameAsReference(body.substr(0, body.size() / 2 + cut));
  std::wstring reused;
  qvl::text::FromUtf8Into(body, reused);
  const std::size_t capacity = reused.capacity();
  qvl::text::FromUtf8Into(body.substr(0, body.size() / 2), reused);
  EXPECT_EQ(reused.capacity(), capacity);  // no fresh buffer for a body that fits
}

}  // namespace utf8_reference_test
