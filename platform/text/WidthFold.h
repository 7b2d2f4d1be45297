#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Full-width -> half-width folding as the Japanese Windows LCMAP_HALFWIDTH mapping does it:
//  - U+FF01..U+FF5E -> U+0021..U+007E (＼ -> \, ～ -> ~), ideographic space -> space;
//  - katakana -> half-width katakana, voiced and semi-voiced ones as two characters (ガ -> ｶﾞ,
//    パ -> ﾊﾟ, ヴ -> ｳﾞ, ヷ -> ﾜﾞ, ヺ -> ｦﾞ); ヮ ヰ ヱ ヵ ヶ ヸ ヹ have no half-width form and stay;
//  - 、。「」・ー ゛゜ (and the combining marks U+3099/U+309A) -> ､｡｢｣･ｰ ﾞﾟ;
//  - ￠￡￢￣￤￦ -> ¢£¬¯¦₩, Hangul compatibility jamo (U+3131..U+3164) -> half-width jamo;
//  - ￥ -> \ (not U+00A5): in CP932 the half-width yen is byte 5C, and the regex escaping of a
//    full-width ￥ gives an escaped backslash, so a folded text must hold the same character;
//  - the curly quotes ‘ ’ “ ” -> ` ' " " as Windows does.
// Hiragana, kanji, arrows and box shapes, conjoining Hangul jamo and everything else stay.
// Letter case stays.
// Table-driven; the tests compare it with ICU's "Fullwidth-Halfwidth" over the whole BMP.
namespace qvl::text {

std::wstring FoldToHalfWidth(std::wstring_view text);

// Folds in place. Returns the length of the folded text when any character changed, 0 when the
// text is unchanged (nothing to fold, or empty).
std::size_t FoldToHalfWidthInPlace(std::wstring& text);

// The fold of text written into out (its storage kept for the next); false, out untouched,
// when nothing folds.
bool FoldToHalfWidthInto(std::wstring_view text, std::wstring& out);

}  // namespace qvl::text
