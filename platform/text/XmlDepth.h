#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

#include <boost/property_tree/xml_parser.hpp>

// Element nesting of an XML text, measured before Boost's XML reader sees it: that reader
// recurses once per level, so a reply or file nested a few thousand levels deep would end the
// program on a stack overflow instead of failing as XML.
namespace qvl::text {

// Deeper than any settings file or node report needs: QVLPlayer.xml and Visual.xml nest six
// levels, QVLBrowser.xml five, a node's viewxml four (peercast-yt) or five (PeerCastStation).
inline constexpr std::size_t kMaxXmlDepth = 32;

// True when no element of text lies more than limit levels deep, counted as the reader counts
// them: markup inside comments, CDATA sections, processing instructions, the document type and
// quoted attribute values is not counted, a self-closing element counts while it lasts. The
// count ends where the reader would fail. One pass over the text.
bool XmlDepthWithin(std::string_view text, std::size_t limit = kMaxXmlDepth);
bool XmlDepthWithin(std::wstring_view text, std::size_t limit = kMaxXmlDepth);

// The deepest element level of text (0 for a text without elements).
std::size_t XmlDepth(std::string_view text);
std::size_t XmlDepth(std::wstring_view text);

// boost::property_tree::read_xml of text, refused as an xml_parser_error when the document is
// nested deeper than kMaxXmlDepth.
template <class Tree>
void ReadXmlText(const std::basic_string<typename Tree::key_type::value_type>& text, Tree& tree) {
  using Char = typename Tree::key_type::value_type;
  if (!XmlDepthWithin(std::basic_string_view<Char>(text))) {
    throw boost::property_tree::xml_parser_error("elements nested too deep", std::string(), 0);
  }
  std::basic_istringstream<Char> stream(text);
  boost::property_tree::read_xml(stream, tree);
}

}  // namespace qvl::text
