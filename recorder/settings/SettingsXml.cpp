/*
 * Loads and stores settings trees and gives typed access to their attributes. ReadXmlFile turns
 * file bytes into a tree and reports how that went; WriteXmlFile goes the other way. In between,
 * callers find or create elements with the child-node functions and pass them to the attribute
 * functions. The typed getters look the text up through FindAttr, parse it strictly and fall back
 * to the default, returning false; the required variants turn that false into an exception. The
 * setters format their value and end in the wide-string overload. Null nodes are accepted
 * throughout, so lookups can be chained without checks.
 */
#include "recorder/settings/SettingsXml.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <sstream>
#include <stdexcept>

#include <boost/tokenizer.hpp>

#include "platform/file/AtomicFile.h"
#include "platform/text/Utf8.h"
#include "platform/text/XmlDepth.h"

namespace qvl::settings {
namespace {

// The property tree keeps an element's attributes in a child named <xmlattr>. The path is split at
// dots, so a key containing one would be taken as two levels.
constexpr wchar_t kAttrPrefix[] = L"<xmlattr>.";
constexpr std::size_t kMaxSettingsFile = 64u << 20;

boost::property_tree::wpath AttrPath(const wchar_t* key) {
  return boost::property_tree::wpath(std::wstring(kAttrPrefix) + key, L'.');
}

boost::property_tree::wpath NodePath(const std::wstring& dotted) {
  return boost::property_tree::wpath(dotted, L'.');
}

const std::wstring* FindAttr(const SettingsTree* node, const wchar_t* key) {
  if (!node || !key) return nullptr;
  auto child = node->get_child_optional(AttrPath(key));
  if (!child) return nullptr;
  return &child->data();
}

std::wstring Trim(const std::wstring& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(text[begin])) ++begin;
  while (end > begin && std::iswspace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The whole trimmed text must be a decimal number: "+12" is accepted, while "12px", "-" and an
// empty text fail. `out` is untouched on failure.
bool ParseSigned(const std::wstring& raw, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  std::wstring text = Trim(raw);
  if (text.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == L'+' || text[0] == L'-') {
    negative = text[0] == L'-';
    i = 1;
  }
  if (i >= text.size()) return false;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    value = value * 10 + (text[i] - L'0');
    // Checked after every digit, so a long run of digits cannot overflow 64 bits. The bound of
    // 2^33 lies above the largest 32-bit value, signed or unsigned, so no number the callers
    // accept is lost.
    if (value > (std::int64_t{1} << 33)) return false;
  }
  if (negative) value = -value;
  if (value < lo || value > hi) return false;
  out = value;
  return true;
}

// The comparison is case-sensitive, so "True" or "yes" is refused and the caller's default
// applies.
bool ParseBool(const std::wstring& raw, bool& out) {
  std::wstring text = Trim(raw);
  if (text == L"true" || text == L"1") {
    out = true;
    return true;
  }
  if (text == L"false" || text == L"0") {
    out = false;
    return true;
  }
  return false;
}

// Characters outside ASCII become '?' because the exception text is narrow; a null key gives an
// empty name.
[[noreturn]] void ThrowBad(const wchar_t* key) {
  std::string name;
  for (const wchar_t* p = key; p && *p; ++p) name.push_back(static_cast<char>(*p < 128 ? *p : '?'));
  throw std::runtime_error("settings attribute missing or invalid: " + name);
}

}  // namespace

// The tree is empty after every result other than kParsed, so the caller can read defaults from it
// without clearing it.
XmlReadResult ReadXmlFile(SettingsTree& tree, const std::filesystem::path& path) {
  tree.clear();
  auto bytes = qvl::file::ReadWholeFile(path, kMaxSettingsFile);
  if (!bytes) {
    std::error_code ec;
    // A file that is present but could not be read counts as damaged. The error code form of
    // exists() reports a failed check as false, which ends up as missing.
    return std::filesystem::exists(path, ec) ? XmlReadResult::kDamaged : XmlReadResult::kMissing;
  }
  if (bytes->empty()) return XmlReadResult::kEmpty;
  std::string_view view(*bytes);
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  const std::wstring text = qvl::text::FromUtf8Full(view);
  try {
    qvl::text::ReadXmlText(text, tree);
  } catch (const std::exception&) {
    // A parse that fails midway may have filled part of the tree.
    tree.clear();
    return XmlReadResult::kDamaged;
  }
  return XmlReadResult::kParsed;
}

boost::property_tree::xml_writer_settings<std::wstring> MakeXmlWriterSettings() {
  return boost::property_tree::xml_writer_make_settings<std::wstring>(L'\t', 1, L"utf-8");
}

std::string XmlText(const SettingsTree& tree) {
  std::wostringstream stream;
  boost::property_tree::write_xml(stream, tree, MakeXmlWriterSettings());
  return qvl::text::ToUtf8(stream.str());
}

// The text is built completely in memory first, so a serialization error returns before the target
// file is touched.
bool WriteXmlFile(const SettingsTree& tree, const std::filesystem::path& path) {
  std::string bytes;
  try {
    bytes = XmlText(tree);
  } catch (const std::exception&) {
    return false;
  }
  return qvl::file::WriteFileAtomically(path, bytes);
}

// Comments beside the root are ignored, but any second element makes the result false, even when
// one of them has the right name.
bool HasSingleRoot(const SettingsTree& tree, const wchar_t* name) {
  int elements = 0;
  bool found = false;
  for (const auto& child : tree) {
    if (child.first == L"<xmlcomment>") continue;
    ++elements;
    if (child.first == name) found = true;
  }
  return found && elements == 1;
}

SettingsTree* GetChildNode(SettingsTree* node, const std::wstring& dottedPath) {
  if (!node) return nullptr;
  auto child = node->get_child_optional(NodePath(dottedPath));
  return child ? &*child : nullptr;
}

// The cast lets both overloads share one lookup, which does not modify the tree; the result is
// const again for the caller.
const SettingsTree* GetChildNode(const SettingsTree* node, const std::wstring& dottedPath) {
  return GetChildNode(const_cast<SettingsTree*>(node), dottedPath);
}

// An existing element is reused, so repeated calls with one path gather their attributes in the
// same element. Use AddChildNode for repeated siblings, as it appends a new element each time.
SettingsTree* PutChildNode(SettingsTree* node, const std::wstring& dottedPath) {
  if (!node) return nullptr;
  if (auto* existing = GetChildNode(node, dottedPath)) return existing;
  return &node->put_child(NodePath(dottedPath), SettingsTree());
}

SettingsTree* AddChildNode(SettingsTree* node, const std::wstring& dottedPath) {
  if (!node) return nullptr;
  return &node->add_child(NodePath(dottedPath), SettingsTree());
}

// Looks at direct children only, in tree order, and compares the name whole, so a dotted path
// matches nothing here.
void ForEachChild(const SettingsTree* node, const std::wstring& name,
                  const std::function<void(const SettingsTree&)>& visit) {
  if (!node) return;
  for (const auto& child : *node) {
    if (child.first == name) visit(child.second);
  }
}

bool GetAttribute(const SettingsTree* node, const wchar_t* key, std::wstring& out, const std::wstring& def) {
  if (const std::wstring* value = FindAttr(node, key)) {
    out = *value;
    return true;
  }
  out = def;
  return false;
}

bool GetAttribute(const SettingsTree* node, const wchar_t* key, bool& out, bool def) {
  const std::wstring* value = FindAttr(node, key);
  if (value && ParseBool(*value, out)) return true;
  out = def;
  return false;
}

// An out-of-range number is not clamped: "2147483648" yields the default and false, just like a
// missing attribute.
bool GetAttribute(const SettingsTree* node, const wchar_t* key, std::int32_t& out, std::int32_t def) {
  std::int64_t parsed = 0;
  const std::wstring* value = FindAttr(node, key);
  if (value && ParseSigned(*value, INT32_MIN, INT32_MAX, parsed)) {
    out = static_cast<std::int32_t>(parsed);
    return true;
  }
  out = def;
  return false;
}

bool GetAttribute(const SettingsTree* node, const wchar_t* key, std::uint32_t& out, std::uint32_t def) {
  std::int64_t parsed = 0;
  const std::wstring* value = FindAttr(node, key);
  // The lower bound of 0 already refuses negative numbers; the search for a minus sign
  // additionally refuses "-0".
  if (value && Trim(*value).find(L'-') == std::wstring::npos &&
      ParseSigned(*value, 0, UINT32_MAX, parsed)) {
    out = static_cast<std::uint32_t>(parsed);
    return true;
  }
  out = def;
  return false;
}

void GetRequiredAttribute(const SettingsTree* node, const wchar_t* key, std::wstring& out) {
  if (!GetAttribute(node, key, out, std::wstring())) ThrowBad(key);
}

void GetRequiredAttribute(const SettingsTree* node, const wchar_t* key, std::int32_t& out) {
  if (!GetAttribute(node, key, out, 0)) ThrowBad(key);
}

// The range is checked before narrowing, since 256 would otherwise be stored as 0. `out` keeps its
// value when this throws.
void GetRequiredAttribute(const SettingsTree* node, const wchar_t* key, std::uint8_t& out) {
  std::int32_t value = 0;
  if (!GetAttribute(node, key, value, 0) || value < 0 || value > 255) ThrowBad(key);
  out = static_cast<std::uint8_t>(value);
}

void GetRequiredAttribute(const SettingsTree* node, const wchar_t* key, std::uint32_t& out) {
  if (!GetAttribute(node, key, out, 0u)) ThrowBad(key);
}

// Replaces the value if the attribute exists; new attributes are appended, so the order of first
// calls becomes the order in the file.
bool PutAttribute(SettingsTree* node, const wchar_t* key, const std::wstring& value) {
  if (!node || !key) return false;
  node->put(AttrPath(key), value);
  return true;
}

// Without this overload a string literal would choose the bool one, because pointer to bool is a
// built-in conversion and beats constructing a std::wstring.
bool PutAttribute(SettingsTree* node, const wchar_t* key, const wchar_t* value) {
  return PutAttribute(node, key, std::wstring(value ? value : L""));
}

bool PutAttribute(SettingsTree* node, const wchar_t* key, bool value) {
  return PutAttribute(node, key, std::wstring(value ? L"true" : L"false"));
}

bool PutAttribute(SettingsTree* node, const wchar_t* key, std::int32_t value) {
  return PutAttribute(node, key, std::to_wstring(value));
}

bool PutAttribute(SettingsTree* node, const wchar_t* key, std::uint8_t value) {
  return PutAttribute(node, key, std::to_wstring(static_cast<unsigned>(value)));
}

bool PutAttribute(SettingsTree* node, const wchar_t* key, std::uint32_t value) {
  return PutAttribute(node, key, std::to_wstring(value));
}

bool GetAttrText(const SettingsTree* node, const wchar_t* key, std::wstring& out, const wchar_t* def) {
  return GetAttribute(node, key, out, std::wstring(def ? def : L""));
}

// The result is normalized to 0 or 1; the return value tells whether a valid flag was stored, not
// what it was.
bool GetAttrFlag(const SettingsTree* node, const wchar_t* key, std::int32_t& out, bool def) {
  bool value = def;
  bool present = GetAttribute(node, key, value, def);
  out = value ? 1 : 0;
  return present;
}

bool GetAttrIntList(const SettingsTree* node, const wchar_t* key, std::vector<int>& out, const wchar_t* def) {
  std::wstring text;
  bool present = GetAttrText(node, key, text, def);
  out = ParseIntList(text);
  return present;
}

// The result is never empty: an empty text gives a single 0. "3,,x7, 12" gives 3, 0, 0, 12.
std::vector<int> ParseIntList(const std::wstring& text) {
  std::vector<int> values;
  // Empty pieces are kept (each counts as 0); the tokenizer gives none for an empty text.
  const boost::char_separator<wchar_t> comma(L",", L"", boost::keep_empty_tokens);
  const boost::tokenizer<boost::char_separator<wchar_t>, std::wstring::const_iterator, std::wstring> pieces(text,
                                                                                                          comma);
  for (const std::wstring& piece : pieces) {
    // wcstol semantics: leading blanks and a sign, stop at the first other character.
    long value = std::wcstol(piece.c_str(), nullptr, 10);
    // Matters where long is 64 bits wide; where it is 32 bits, wcstol has already limited the
    // value.
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    values.push_back(static_cast<int>(value));
  }
  if (values.empty()) values.push_back(0);
  return values;
}

// An empty vector gives an empty text, which ParseIntList reads back as one 0.
std::wstring JoinInts(const std::vector<int>& values) {
  std::wstring text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += L',';
    text += std::to_wstring(values[i]);
  }
  return text;
}

std::wstring JoinInt3(int a, int b, int c) { return JoinInts({a, b, c}); }

}  // namespace qvl::settings
