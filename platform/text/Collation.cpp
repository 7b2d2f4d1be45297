/*
 * Orders and compares wide texts through ICU, first turning each into a UnicodeString. One
 * collator, opened in the constructor, serves both sort keys and direct comparison. If it could
 * not be opened, both fall back to case-folded code units, so keys and comparisons still agree
 * with each other.
 */
#include "platform/text/Collation.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace qvl::text {
namespace {

icu::UnicodeString ToUnicode(std::wstring_view text) {
  static_assert(sizeof(wchar_t) == sizeof(UChar32));
  return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                       static_cast<int32_t>(text.size()));
}

}  // namespace

struct Collator::Impl {
  std::unique_ptr<icu::Collator> collator;
};

Collator::Collator(const char* locale) : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator.reset(icu::Collator::createInstance(icu::Locale(locale), status));
  if (U_FAILURE(status)) {
    impl_->collator.reset();
    return;
  }
  // Secondary strength still tells accents apart but drops the tertiary level, where case differs.
  impl_->collator->setStrength(icu::Collator::SECONDARY);
}

Collator::~Collator() = default;

std::string Collator::SortKey(std::wstring_view text) const {
  std::string key;
  AppendSortKey(text, key);
  return key;
}

void Collator::AppendSortKey(std::wstring_view text, std::string& out) const {
  const icu::UnicodeString u = ToUnicode(text);
  if (!impl_->collator) {
    // Without a collator: case-folded code units, still a consistent order.
    icu::UnicodeString folded = u;
    folded.foldCase();
    for (int32_t i = 0; i < folded.length(); ++i) {
      // High byte first, so that comparing bytes gives the order of the code units: U+3042 becomes
      // 30 42.
      const UChar c = folded.charAt(i);
      out.push_back(static_cast<char>(c >> 8));
      out.push_back(static_cast<char>(c & 0xFF));
    }
    return;
  }
  const std::size_t at = out.size();
  // A first guess; getSortKey returns the size it needs, so a longer key is made again. Ten units
  // give 104 bytes of room; a result of 130 grows it to 130 and repeats the call.
  std::size_t room = 64 + static_cast<std::size_t>(u.length()) * 4;
  out.resize(at + room);
  int32_t length = impl_->collator->getSortKey(u, reinterpret_cast<uint8_t*>(out.data() + at), static_cast<int32_t>(room));
  if (length > static_cast<int32_t>(room)) {
    room = static_cast<std::size_t>(length);
    out.resize(at + room);
    length = impl_->collator->getSortKey(u, reinterpret_cast<uint8_t*>(out.data() + at), length);
  }
  // The key ends with a zero byte, which adds nothing to the order.
  if (length > 0) --length;
  // Cuts the unused room; a length of 0 leaves out as it came.
  out.resize(at + static_cast<std::size_t>(std::max(length, 0)));
}

int Collator::Compare(std::wstring_view a, std::wstring_view b) const {
  if (!impl_->collator) return SortKey(a).compare(SortKey(b));
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = impl_->collator->compare(ToUnicode(a), ToUnicode(b), status);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return ToUnicode(a).caseCompare(ToUnicode(b), U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace qvl::text
