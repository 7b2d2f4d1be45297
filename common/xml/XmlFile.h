#pragma once

#include <filesystem>

#include "common/xml/XmlParser.h"

namespace sl {

enum class XmlFileState {
  kMissing,  // no file, or it cannot be opened
  kEmpty,    // the file has no bytes
  kParsed,   // the tree holds the document
  kDamaged,  // the file has bytes but is not a well-formed document; the tree is left empty
};

// Fills the tree from a UTF-8 file (read up to its first zero byte; a byte-order mark is
// skipped; bytes that are not UTF-8 become U+FFFD). The tree is empty unless the state is kParsed.
XmlFileState ReadXmlFile(XmlParser::Tree& tree, const std::filesystem::path& path);

// A program's settings file: ReadXmlFile, where a well-formed document without the `root`
// element counts as damaged too (the next save would overwrite it), and a damaged file is kept
// beside as "<name>.bad". The tree is empty unless the state is kParsed.
XmlFileState ReadSettingsFile(XmlParser::Tree& tree, const std::filesystem::path& path);

// Writes the tree as UTF-8 XML without a byte-order mark, declaration encoding "utf-8", one tab
// per level, through a temporary file renamed over the old one, so a crash never leaves a torn
// file. False when it could not be written; an old file is then left as it was.
bool WriteXmlFile(const XmlParser::Tree& tree, const std::filesystem::path& path);

// The bytes WriteXmlFile writes.
std::string XmlText(const XmlParser::Tree& tree);

}  // namespace sl
