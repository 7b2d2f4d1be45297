#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include <boost/property_tree/ptree.hpp>

// A cursor over a settings document: every setting is an attribute of an element named by a
// dotted path ("detail.network.connect"). A root cursor owns the document; the cursors made from
// it share that document, so none of them can outlive it. A cursor may have no node: every read
// on it fails and every write does nothing, which lets section readers run over absent elements.
class XmlParser {
public:
  using Tree = boost::property_tree::wptree;

  // A root cursor on a fresh, empty document.
  XmlParser();
  // A root cursor owning the given document.
  explicit XmlParser(Tree tree);

  bool HasNode() const { return node_ != nullptr; }
  const Tree* Node() const { return node_; }
  // The whole document this cursor points into (empty for a cursor without a document).
  const Tree& Document() const;

  // The first element at the path, in document order; never creates anything.
  XmlParser GetChild(const std::wstring& path) const;
  // The element at the path, created with any missing elements on the way; its own text is set
  // to the empty string.
  XmlParser PutChild(const std::wstring& path) const;
  // Always a new last child at the path (intermediate elements: the first existing, else new).
  XmlParser AddChild(const std::wstring& path) const;
  // Each direct child named exactly `name`, in document order.
  void ForEach(const std::wstring& name, const std::function<void(const XmlParser&)>& visit) const;

  // True, with the value stored, when the attribute exists and parses completely (blanks around
  // numbers and flags allowed); otherwise false and the target keeps its value.
  bool GetAttribute(const std::wstring& key, std::wstring& target) const;
  bool GetAttributeBool(const std::wstring& key, bool& target) const;
  bool GetAttributeInt(const std::wstring& key, std::int32_t& target) const;
  // A minus sign negates modulo 2^32, so "-1" reads as 4294967295.
  bool GetAttributeUInt(const std::wstring& key, std::uint32_t& target) const;
  // A comma-separated list into a fixed array: false only when the attribute is absent. Empty
  // pieces are kept; a piece that does not convert stores 0; entries past the last piece keep
  // their values; pieces past the array's end are ignored.
  bool GetAttributeArray(const std::wstring& key, std::span<std::uint32_t> target) const;
  bool GetAttributeArray(const std::wstring& key, std::span<std::int32_t> target) const;
  // The same, except that an empty text is one empty piece (the array's first entry becomes
  // 0), as the board browser reads its column widths; GetAttributeArray finds no piece in it.
  bool GetAttributeIntList(const std::wstring& key, std::span<std::int32_t> target) const;

  void PutAttribute(const std::wstring& key, const std::wstring& value) const;
  void PutAttributeBool(const std::wstring& key, bool value) const;
  void PutAttributeInt(const std::wstring& key, std::int32_t value) const;
  void PutAttributeUInt(const std::wstring& key, std::uint32_t value) const;
  void PutAttributeArray(const std::wstring& key, std::span<const std::uint32_t> values) const;
  void PutAttributeArray(const std::wstring& key, std::span<const std::int32_t> values) const;

  // Number texts as the attribute readers parse them (exposed for list forms inside one text).
  static bool ParseInt(const std::wstring& text, std::int32_t& out);
  static bool ParseUInt(const std::wstring& text, std::uint32_t& out);
  static bool ParseBool(const std::wstring& text, bool& out);

private:
  XmlParser(std::shared_ptr<Tree> document, Tree* node) : document_(std::move(document)), node_(node) {}
  const std::wstring* FindAttribute(const std::wstring& key) const;

  std::shared_ptr<Tree> document_;
  Tree* node_ = nullptr;
};
