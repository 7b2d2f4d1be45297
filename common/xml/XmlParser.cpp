/*
 * Finds elements of a Boost property tree by dotted path and converts their attributes to and from
 * text. GetChild, PutChild and AddChild split the path, walk the tree by name and wrap the node
 * reached together with the shared document. The typed getters fetch the stored text through
 * FindAttribute; digits are read in ParseDecimal and ranges checked in PieceInt and PieceUInt. The
 * typed setters build a text and end in PutAttribute. Writers are const because a cursor holds
 * just a pointer to its node: a write through one cursor shows in the others on the same document.
 */
#include "common/xml/XmlParser.h"

#include <cwctype>
#include <limits>
#include <vector>

namespace {

using Tree = XmlParser::Tree;

// Boost's XML reader and writer keep an element's attributes in a child of this name, so the same
// spelling is needed for attributes to be loaded and saved as such.
constexpr wchar_t kAttributes[] = L"<xmlattr>";

// Serves both paths and number lists. "1,,3" gives "1", "", "3" and "1," gives "1", ""; an empty
// text gives no piece at all, which callers rely on.
std::vector<std::wstring> SplitKeepEmpty(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  if (text.empty()) return pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::wstring::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    // The length is relative to start; the separator itself goes into neither piece.
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Path steps resolve to the first child of each name in document order, which the ptree's own
// key index does not promise once children have been added out of order.
Tree* FirstChild(Tree* node, const std::wstring& name) {
  for (auto& child : *node)
    if (child.first == name) return &child.second;
  return nullptr;
}

// The new node goes last even if a sibling has the same name, which AddChild needs. The tree owns
// it, and the returned pointer stays good when more siblings are appended.
Tree* AppendChild(Tree* node, const std::wstring& name) {
  return &node->push_back(Tree::value_type(name, Tree()))->second;
}

// An empty path has no steps, so it resolves to the starting node itself. The null test at the top
// of the loop ends the walk after a step that found nothing.
Tree* Resolve(Tree* node, const std::wstring& path) {
  for (const auto& step : SplitKeepEmpty(path, L'.')) {
    if (!node) return nullptr;
    node = FirstChild(node, step);
  }
  return node;
}

// Walks the first count steps, so AddChild can stop one short of the last name. Steps already in
// the tree are reused; once one is missing, those below it are created too.
Tree* ResolveOrCreate(Tree* node, const std::vector<std::wstring>& steps, std::size_t count) {
  for (std::size_t i = 0; i < count && node; ++i) {
    Tree* next = FirstChild(node, steps[i]);
    node = next ? next : AppendChild(node, steps[i]);
  }
  return node;
}

// A text of nothing but blanks makes begin meet end and comes back empty, which the number parsers
// then reject.
std::wstring Trimmed(const std::wstring& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(text[begin])) ++begin;
  while (end > begin && std::iswspace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Optional sign and decimal digits only; the magnitude is capped so overflow cannot wrap.
bool ParseDecimal(const std::wstring& text, bool& negative, std::uint64_t& magnitude) {
  std::size_t i = 0;
  negative = false;
  // The sign is consumed here, so a lone "-" leaves no digits and fails at the next test.
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  if (i >= text.size()) return false;
  magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - L'0');
    // 2^33 lies above both 32-bit ranges, so no usable value is lost, and stopping there keeps the
    // next multiplication by 10 far below the 64-bit limit however long the text is.
    if (magnitude > (std::uint64_t{1} << 33)) return false;
  }
  return true;
}

bool PieceInt(const std::wstring& piece, std::int32_t& out) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (!ParseDecimal(piece, negative, magnitude)) return false;
  // The sign is applied in 64 bits, so -2147483648 can be formed and accepted although its
  // magnitude does not fit a signed 32-bit integer.
  const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

bool PieceUInt(const std::wstring& piece, std::uint32_t& out) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (!ParseDecimal(piece, negative, magnitude) || magnitude > std::numeric_limits<std::uint32_t>::max())
    return false;
  const auto value = static_cast<std::uint32_t>(magnitude);
  // Unsigned subtraction wraps by definition: "-1" gives 4294967295 and "-4294967295" gives 1.
  out = negative ? static_cast<std::uint32_t>(0u - value) : value;
  return true;
}

// Pieces go to parse untrimmed, unlike a single number: in "1, 2" the second piece is " 2", which
// fails and stores 0. Stopping at the shorter of the two lengths leaves the remaining entries of
// target alone.
template <class T, class Parse>
void FillArray(const std::wstring& text, std::span<T> target, Parse parse) {
  const auto pieces = SplitKeepEmpty(text, L',');
  for (std::size_t i = 0; i < pieces.size() && i < target.size(); ++i) {
    T value{};
    target[i] = parse(pieces[i], value) ? value : T{};
  }
}

// No comma follows the last value, so reading the text back gives as many pieces as there were
// values.
template <class T>
std::wstring JoinArray(std::span<const T> values) {
  std::wstring text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += L',';
    text += std::to_wstring(values[i]);
  }
  return text;
}

}  // namespace

XmlParser::XmlParser() : XmlParser(Tree()) {}

// Relies on document_ being declared before node_: members are initialised in that order, so the
// pointer is taken from the tree already moved to the heap.
XmlParser::XmlParser(Tree tree) : document_(std::make_shared<Tree>(std::move(tree))), node_(document_.get()) {}

const Tree& XmlParser::Document() const {
  // Static, so the returned reference stays valid after the call even when there is no document.
  static const Tree empty;
  return document_ ? *document_ : empty;
}

XmlParser XmlParser::GetChild(const std::wstring& path) const {
  return XmlParser(document_, node_ ? Resolve(node_, path) : nullptr);
}

// With an empty path this is the cursor's own element. Existing attributes and children stay, as
// just the element's text is cleared.
XmlParser XmlParser::PutChild(const std::wstring& path) const {
  if (!node_) return XmlParser(document_, nullptr);
  const auto steps = SplitKeepEmpty(path, L'.');
  Tree* node = ResolveOrCreate(node_, steps, steps.size());
  node->data().clear();
  return XmlParser(document_, node);
}

XmlParser XmlParser::AddChild(const std::wstring& path) const {
  if (!node_) return XmlParser(document_, nullptr);
  const auto steps = SplitKeepEmpty(path, L'.');
  // The last step names the new child; an empty path has none, so the result is a cursor without a
  // node.
  if (steps.empty()) return XmlParser(document_, nullptr);
  Tree* parent = ResolveOrCreate(node_, steps, steps.size() - 1);
  return XmlParser(document_, AppendChild(parent, steps.back()));
}

void XmlParser::ForEach(const std::wstring& name, const std::function<void(const XmlParser&)>& visit) const {
  if (!node_) return;
  // The cursor given to visit shares the document, so the visitor may copy and keep it.
  for (auto& child : *node_)
    if (child.first == name) visit(XmlParser(document_, &child.second));
}

// The pointer leads into the tree and is null when the node, its attribute container or the key is
// missing. Nothing is created by looking.
const std::wstring* XmlParser::FindAttribute(const std::wstring& key) const {
  if (!node_) return nullptr;
  Tree* attributes = FirstChild(node_, kAttributes);
  Tree* value = attributes ? FirstChild(attributes, key) : nullptr;
  return value ? &value->data() : nullptr;
}

bool XmlParser::ParseInt(const std::wstring& text, std::int32_t& out) { return PieceInt(Trimmed(text), out); }

bool XmlParser::ParseUInt(const std::wstring& text, std::uint32_t& out) { return PieceUInt(Trimmed(text), out); }

// Numbers are tried first, so "1", "+1" and "01" are all true, while "2" fails without reaching
// the words. The words are matched by exact case: "TRUE" fails.
bool XmlParser::ParseBool(const std::wstring& text, bool& out) {
  const std::wstring t = Trimmed(text);
  std::int32_t number = 0;
  if (PieceInt(t, number)) {
    if (number != 0 && number != 1) return false;
    out = number == 1;
    return true;
  }
  if (t == L"true" || t == L"false") {
    out = t == L"true";
    return true;
  }
  return false;
}

// The text is copied as stored, with its blanks; trimming is left to the number and flag parsers.
bool XmlParser::GetAttribute(const std::wstring& key, std::wstring& target) const {
  const std::wstring* value = FindAttribute(key);
  if (!value) return false;
  target = *value;
  return true;
}

bool XmlParser::GetAttributeBool(const std::wstring& key, bool& target) const {
  const std::wstring* value = FindAttribute(key);
  return value && ParseBool(*value, target);
}

bool XmlParser::GetAttributeInt(const std::wstring& key, std::int32_t& target) const {
  const std::wstring* value = FindAttribute(key);
  return value && ParseInt(*value, target);
}

bool XmlParser::GetAttributeUInt(const std::wstring& key, std::uint32_t& target) const {
  const std::wstring* value = FindAttribute(key);
  return value && ParseUInt(*value, target);
}

bool XmlParser::GetAttributeArray(const std::wstring& key, std::span<std::uint32_t> target) const {
  const std::wstring* value = FindAttribute(key);
  if (!value) return false;
  FillArray(*value, target, PieceUInt);
  return true;
}

bool XmlParser::GetAttributeArray(const std::wstring& key, std::span<std::int32_t> target) const {
  const std::wstring* value = FindAttribute(key);
  if (!value) return false;
  FillArray(*value, target, PieceInt);
  return true;
}

bool XmlParser::GetAttributeIntList(const std::wstring& key, std::span<std::int32_t> target) const {
  const std::wstring* value = FindAttribute(key);
  if (!value) return false;
  // An empty text splits into no pieces, so FillArray would leave the first entry alone; it is
  // zeroed here instead. The size test guards an array without entries.
  if (value->empty() && !target.empty()) target[0] = 0;
  FillArray(*value, target, PieceInt);
  return true;
}

// An attribute already there is overwritten in place and keeps its position; a new key goes last.
// Looking before appending keeps one entry per key, which matters because FindAttribute reads the
// first match.
void XmlParser::PutAttribute(const std::wstring& key, const std::wstring& value) const {
  if (!node_) return;
  Tree* attributes = FirstChild(node_, kAttributes);
  if (!attributes) attributes = AppendChild(node_, kAttributes);
  Tree* slot = FirstChild(attributes, key);
  if (!slot) slot = AppendChild(attributes, key);
  slot->data() = value;
}

void XmlParser::PutAttributeBool(const std::wstring& key, bool value) const {
  PutAttribute(key, value ? L"true" : L"false");
}

void XmlParser::PutAttributeInt(const std::wstring& key, std::int32_t value) const {
  PutAttribute(key, std::to_wstring(value));
}

void XmlParser::PutAttributeUInt(const std::wstring& key, std::uint32_t value) const {
  PutAttribute(key, std::to_wstring(value));
}

void XmlParser::PutAttributeArray(const std::wstring& key, std::span<const std::uint32_t> values) const {
  PutAttribute(key, JoinArray(values));
}

void XmlParser::PutAttributeArray(const std::wstring& key, std::span<const std::int32_t> values) const {
  PutAttribute(key, JoinArray(values));
}
