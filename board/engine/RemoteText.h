#pragma once

#include <string>

#include "board/engine/ResInfo.h"

namespace bbs {

// Board lines come from anyone and end up as HTML in an embedded browser. These keep the
// markup boards really send and make everything else inert text; a line without anything
// to mend comes out unchanged.

// Keeps <br> <b> <i> <u> <s> <hr> and <font> with a checked color and size; every other tag
// goes (its text stays; script, style, iframe, object and template lose their content too);
// stray < > " and a bare & are escaped, valid character references stay.
std::wstring SanitizeMessage(const std::wstring& text);
// As SanitizeMessage, keeping only <b> and </b>.
std::wstring SanitizeName(const std::wstring& text);
// Every tag goes; stray characters escaped as above.
std::wstring SanitizePlain(const std::wstring& text);
// All text fields of a parsed line.
void SanitizeRes(ResInfo& res);

// The rules of the three above, and the sanitizer itself without what they save: a text it would
// give back as it is is passed over by one scan. What that shortcut is checked against.
enum class SanitizeRule { Message, Name, Plain };
std::wstring SanitizeWholly(const std::wstring& text, SanitizeRule rule);
// Each text field's buffer cut to its text: a post is built by appending, and a large thread's
// slack would otherwise cost nearly as much as its text.
void ShrinkRes(ResInfo& res);

}  // namespace bbs
