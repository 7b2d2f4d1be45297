/*
 * Loads XML files into a tree, sorting each outcome into a state, and writes trees back. Reading
 * goes from bytes to wide text to a parsed tree, and the caller's tree is filled only at the last
 * step.
 */
#include "common/xml/XmlFile.h"

#include <sstream>
#include <string_view>

#include <boost/property_tree/xml_parser.hpp>

#include "platform/file/AtomicFile.h"
#include "platform/text/Utf8.h"
#include "platform/text/XmlDepth.h"

namespace sl {
namespace {

constexpr std::size_t kMaxSettingsFile = 64u << 20;

}  // namespace

XmlFileState ReadSettingsFile(XmlParser::Tree& tree, const std::filesystem::path& path) {
  XmlFileState state = ReadXmlFile(tree, path);
  // Only a parsed tree is checked for `root`; missing and empty files pass through and are not
  // kept aside.
  if (state == XmlFileState::kParsed && !XmlParser(tree).GetChild(L"root").HasNode()) {
    tree.clear();
    state = XmlFileState::kDamaged;
  }
  if (state == XmlFileState::kDamaged) qvl::file::KeepDamagedFile(path);
  return state;
}

XmlFileState ReadXmlFile(XmlParser::Tree& tree, const std::filesystem::path& path) {
  tree.clear();
  std::error_code ec;
  // The error_code overload reports failure without throwing; a directory counts as missing too.
  if (!std::filesystem::is_regular_file(path, ec)) return XmlFileState::kMissing;
  const auto bytes = qvl::file::ReadWholeFile(path, kMaxSettingsFile);
  // Too large to be ours, or unreadable although present: treat as damaged so it is kept aside.
  if (!bytes) return XmlFileState::kDamaged;
  if (bytes->empty()) return XmlFileState::kEmpty;
  std::wstring text = qvl::text::FromUtf8(*bytes);
  if (!text.empty() && text.front() == L'\uFEFF') text.erase(0, 1);
  // Reached when the file has bytes but no text, such as a lone byte-order mark.
  if (text.empty()) return XmlFileState::kDamaged;
  // The parser may throw half way, so it fills a separate tree.
  XmlParser::Tree parsed;
  try {
    qvl::text::ReadXmlText(text, parsed);
  } catch (const std::exception&) {
    return XmlFileState::kDamaged;
  }
  tree.swap(parsed);
  return XmlFileState::kParsed;
}

std::string XmlText(const XmlParser::Tree& tree) {
  std::wostringstream stream;
  boost::property_tree::write_xml(stream, tree,
                                  boost::property_tree::xml_writer_make_settings<std::wstring>(L'\t', 1, L"utf-8"));
  return qvl::text::ToUtf8(stream.str());
}

bool WriteXmlFile(const XmlParser::Tree& tree, const std::filesystem::path& path) {
  std::string bytes;
  try {
    // The whole text is built before the file is touched, so a failure here leaves the old file
    // alone.
    bytes = XmlText(tree);
  } catch (const std::exception&) {
    return false;
  }
  return qvl::file::WriteFileAtomically(path, bytes);
}

}  // namespace sl
