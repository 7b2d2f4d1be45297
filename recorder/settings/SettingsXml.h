#pragma once

// The property-tree conventions shared by every recorder settings file: typed attribute accessors,
// node walkers and the UTF-8 XML file functions.

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qvl::settings {

using SettingsTree = boost::property_tree::wptree;

enum class XmlReadResult {
  kMissing,  // no file, or it cannot be opened
  kEmpty,    // the file has no bytes
  kParsed,   // the tree holds the file's elements
  kDamaged,  // the file exists but does not parse; the tree is left empty
};

// Fills `tree` from a UTF-8 file (a leading byte-order mark is skipped, invalid bytes become U+FFFD).
XmlReadResult ReadXmlFile(SettingsTree& tree, const std::filesystem::path& path);

// Writes the tree as UTF-8 XML (tab indentation, LF, no byte-order mark) through a temporary file
// renamed over the old one. False when the file could not be written; the old file is then intact.
bool WriteXmlFile(const SettingsTree& tree, const std::filesystem::path& path);

// The writer form of every settings file: one tab per level, declaration encoding "utf-8".
boost::property_tree::xml_writer_settings<std::wstring> MakeXmlWriterSettings();

// The XML text WriteXmlFile writes, as UTF-8 bytes.
std::string XmlText(const SettingsTree& tree);

// A parsed file whose root element is not `name` (or that has other top-level elements) counts as
// damaged, like one that does not parse.
bool HasSingleRoot(const SettingsTree& tree, const wchar_t* name);

// Nodes: null in, null out (or nothing done).
SettingsTree* GetChildNode(SettingsTree* node, const std::wstring& dottedPath);
const SettingsTree* GetChildNode(const SettingsTree* node, const std::wstring& dottedPath);
SettingsTree* PutChildNode(SettingsTree* node, const std::wstring& dottedPath);
SettingsTree* AddChildNode(SettingsTree* node, const std::wstring& dottedPath);
void ForEachChild(const SettingsTree* node, const std::wstring& name,
                  const std::function<void(const SettingsTree&)>& visit);

// Typed attributes. A getter gives the default (and false) for a null node, a missing attribute or a
// value that does not convert completely.
bool GetAttribute(const SettingsTree* node, const wchar_t* key, std::wstring& out, const std::wstring& def);
bool GetAttribute(const SettingsTree* node, const wchar_t* key, bool& out, bool def);
bool GetAttribute(const SettingsTree* node, const wchar_t* key, std::int32_t& out, std::int32_t def);
bool GetAttribute(const SettingsTree* node, const wchar_t* key, std::uint32_t& out, std::uint32_t def);

// As GetAttribute without a default: throws std::runtime_error when the value is missing or bad.
void GetRequiredAttribute(const SettingsTree* node, const wchar_t* key, std::wstring& out);
void GetRequiredAttribute(const SettingsTree* node, const wchar_t* key, std::int32_t& out);
void GetRequiredAttribute(const SettingsTree* node, const wchar_t* key, std::uint8_t& out);
void GetRequiredAttribute(const SettingsTree* node, const wchar_t* key, std::uint32_t& out);

bool PutAttribute(SettingsTree* node, const wchar_t* key, const std::wstring& value);
bool PutAttribute(SettingsTree* node, const wchar_t* key, const wchar_t* value);
bool PutAttribute(SettingsTree* node, const wchar_t* key, bool value);
bool PutAttribute(SettingsTree* node, const wchar_t* key, std::int32_t value);
bool PutAttribute(SettingsTree* node, const wchar_t* key, std::uint8_t value);
bool PutAttribute(SettingsTree* node, const wchar_t* key, std::uint32_t value);

bool GetAttrText(const SettingsTree* node, const wchar_t* key, std::wstring& out, const wchar_t* def);
// A flag kept in an integer member as 0 or 1.
bool GetAttrFlag(const SettingsTree* node, const wchar_t* key, std::int32_t& out, bool def);
bool GetAttrIntList(const SettingsTree* node, const wchar_t* key, std::vector<int>& out, const wchar_t* def);

// Comma-separated integers; empty pieces count as 0, an empty text gives one 0.
std::vector<int> ParseIntList(const std::wstring& text);
std::wstring JoinInts(const std::vector<int>& values);
std::wstring JoinInt3(int a, int b, int c);

}  // namespace qvl::settings
