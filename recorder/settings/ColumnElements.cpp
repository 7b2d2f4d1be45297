/*
 * Converts column formats to and from the settings tree: a column element with line children, each
 * holding a left, a center and a right element. Reading fills a local column with its attributes
 * and lines and then adds it to the list whole. Writing mirrors this with the same names, so an
 * attribute renamed on one side must be renamed on the other. Sort keys travel as triples, one
 * number per sort slot.
 */
#include "recorder/settings/ColumnElements.h"

#include <array>

namespace qvl::settings {
namespace {

// Element names by position. The parts arrays in ReadLineNode and WriteLineNodes must keep this
// order, or the left and right texts would change places.
constexpr std::array<const wchar_t*, 3> kPartNames = {L"left", L"center", L"right"};

std::wstring JoinTriple(const std::array<int, 3>& v) { return JoinInt3(v[0], v[1], v[2]); }

void ReadPart(const SettingsTree* node, LinePart& part) {
  GetAttrText(node, L"format", part.format, L"");
  GetAttrFlag(node, L"small", part.small, false);
  GetAttrFlag(node, L"bold", part.bold, false);
  GetAttrFlag(node, L"link", part.link, false);
  GetAttrFlag(node, L"enableText", part.enableText, false);
  GetAttribute(node, L"text", part.text, 0u);
}

// The flags are ints in the part and are compared with zero so that they are written as bool. The
// colour is written even when enableText is off, so it is not lost while unused.
void WritePart(SettingsTree* node, const LinePart& part) {
  PutAttribute(node, L"format", part.format);
  PutAttribute(node, L"small", part.small != 0);
  PutAttribute(node, L"bold", part.bold != 0);
  PutAttribute(node, L"link", part.link != 0);
  PutAttribute(node, L"enableText", part.enableText != 0);
  PutAttribute(node, L"text", static_cast<std::uint32_t>(part.text));
}

void ReadLineNode(const SettingsTree& node, ColumnFormat& column) {
  LineFormat line;
  GetAttrFlag(&node, L"enable", line.enable, false);
  LinePart* parts[] = {&line.left, &line.center, &line.right};
  for (std::size_t i = 0; i < kPartNames.size(); ++i) ReadPart(GetChildNode(&node, kPartNames[i]), *parts[i]);
  column.AddLine(line);
}

void ReadColumnNode(const SettingsTree& node, ColumnFormatList& columns) {
  ColumnFormat column;
  GetAttrFlag(&node, L"enable", column.enable, false);
  GetAttrText(&node, L"title", column.title, L"");
  GetAttrText(&node, L"hint", column.hint, L"");
  GetAttribute(&node, L"width", column.width, 50);
  GetAttrFlag(&node, L"stretch", column.stretch, false);
  // Defaults for a column without stored keys: -1 marks an unused slot, which the column sort
  // skips, and toggle 1 lets the window's direction flip a key.
  column.sortKeys.target = ReadIntTriple(&node, L"target", {-1, -1, -1});
  column.sortKeys.greater = ReadIntTriple(&node, L"greater", {0, 0, 0});
  column.sortKeys.toggle = ReadIntTriple(&node, L"toggle", {1, 1, 1});
  ForEachChild(&node, L"line", [&](const SettingsTree& line) { ReadLineNode(line, column); });
  // The column has to be complete here, lines included, since nothing below reaches back into the
  // list to finish it.
  columns.Add(column);
}

void WriteLineNodes(SettingsTree* node, const ColumnFormat& column) {
  const int count = column.GetLineCount();
  for (int i = 0; i < count; ++i) {
    LineFormat line;
    // A line that can't be fetched is skipped before its element is made, so no empty element is
    // left behind.
    if (!column.GetLine(i, line)) continue;
    SettingsTree* element = AddChildNode(node, L"line");
    PutAttribute(element, L"enable", line.enable != 0);
    const LinePart* parts[] = {&line.left, &line.center, &line.right};
    for (std::size_t p = 0; p < kPartNames.size(); ++p) WritePart(PutChildNode(element, kPartNames[p]), *parts[p]);
  }
}

}  // namespace

std::array<int, 3> ReadIntTriple(const SettingsTree* node, const wchar_t* key,
                                 const std::array<int, 3>& fallback) {
  std::vector<int> values;
  // The fallback is handed over as joined text, so that it takes the same path through the parser
  // as a stored value.
  GetAttrIntList(node, key, values, JoinTriple(fallback).c_str());
  // A list such as 1,2 is dropped whole rather than padded with a third number.
  if (values.size() != 3) return fallback;
  return {values[0], values[1], values[2]};
}

void ReadColumnNodes(const SettingsTree* node, ColumnFormatList& columns) {
  ForEachChild(node, L"column", [&](const SettingsTree& column) { ReadColumnNode(column, columns); });
}

void WriteColumnNodes(SettingsTree* node, const ColumnFormatList& columns) {
  if (!node) return;
  const int count = columns.GetCount();
  for (int i = 0; i < count; ++i) {
    ColumnFormat column;
    // The count was taken once, before the loop, so an index may no longer exist; such a column is
    // skipped.
    if (!columns.GetAt(i, column)) continue;
    SettingsTree* element = AddChildNode(node, L"column");
    PutAttribute(element, L"enable", column.enable != 0);
    PutAttribute(element, L"title", column.title);
    PutAttribute(element, L"hint", column.hint);
    PutAttribute(element, L"width", static_cast<std::int32_t>(column.width));
    PutAttribute(element, L"stretch", column.stretch != 0);
    PutAttribute(element, L"target", JoinTriple(column.sortKeys.target));
    PutAttribute(element, L"greater", JoinTriple(column.sortKeys.greater));
    PutAttribute(element, L"toggle", JoinTriple(column.sortKeys.toggle));
    WriteLineNodes(element, column);
  }
}

}  // namespace qvl::settings
