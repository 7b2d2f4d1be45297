#include "platform/text/XmlDepth.h"

#include "testing/main/NestedXml.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <random>
#include <string>
#include <vector>

namespace xml_depth_test {

using qvl::text::XmlDepth;

// The element nesting of a tree as Boost's reader built it.
std::size_t TreeDepth(const boost::property_tree::ptree& tree) {
  std::size_t deepest = 0;
  for (const auto& [name, child] : tree) {
    if (name == "<xmlattr>" || name == "<xmlcomment>" || name == "<xmltext>") continue;
    deepest = std::max(deepest, 1 + TreeDepth(child));
  }
  return deepest;
}

// Where the reader builds a tree, the count is its depth.
void ExpectSameAsTheReader(const std::string& text) {
  boost::property_tree::ptree tree;
  std::istringstream stream(text);
  try {
    boost::property_tree::read_xml(stream, tree);
  } catch (const boost::property_tree::xml_parser_error&) {
    return;
  }
  EXPECT_EQ(XmlDepth(text), TreeDepth(tree)) << text;
}

TEST(XmlDepth, CountsElementsAsTheReaderNestsThem) {
  struct Case {
    const char* text;
    std::size_t depth;
  };
  const Case cases[] = {
      {"", 0},
      {"plain text", 0},
      {"<a/>", 1},
      {"<a><b/></a>", 2},
      {"<a></a><b><c/></b>", 2},
      {"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<a><b></b></a>", 2},
      {"<a><!-- <b><c><d> --></a>", 1},
      {"<a><![CDATA[<b><c><d>]]></a>", 1},
      {"<?pi <b><c> ?><a/>", 1},
      {"<!DOCTYPE a [<!ELEMENT a (b)> <!ATTLIST a x CDATA '>'>]><a><b/></a>", 2},
      {"<!other <b> stuff><a/>", 1},
      {"<a x=\"<b><c>\" y='/>'><d/></a>", 2},
      {"<a x = \"1\"\n\ty='2' /><b/>", 1},
      {"<a\"><b/></a\">", 2},                // a quote is part of an element name
      {"<a b\"c=\"x\"><d/></a>", 2},         // and of an attribute name
      {"<a>x &lt; y > z<b>t</b></a>", 2},
      {"<配信 名前=\"テスト\"><チャンネル/></配信>", 2},
      {"<a x=y><b><c>", 0},                  // the reader fails at the unquoted value
      {"<a><!-- <b><c>", 1},                 // an open comment ends the document
      {"<a><b><c></c></b><b><c><d/></c></b></a>", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XmlDepth(std::string(c.text)), c.depth) << c.text;
    ExpectSameAsTheReader(c.text);
  }
  EXPECT_EQ(XmlDepth(std::wstring(L"<配信><a x='<b>'><c/></a></配信>")), 3u);
}

// Documents made of the pieces the reader treats specially, in random order: wherever the reader
// builds a tree, the count agrees with it.
TEST(XmlDepth, AgreesWithTheReaderOnMixedMarkup) {
  const std::vector<std::string> pieces = {"<a>", "</a>", "<b x=\"1\">", "</b>", "<c/>", "<d y='<e>'/>",
                                           "<!-- <a> -->", "<![CDATA[<a>]]>", "<?p <a> ?>", "text", "&amp;",
                                           "<f z=\"/>\">", "</f>", " ", "\n"};
  std::mt19937 random(27);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    ExpectSameAsTheReader(text);
    ExpectSameAsTheReader("<r>" + text + "</r>");
  }
}

TEST(XmlDepth, ADocumentNestedTooDeepIsRefusedBeforeItIsParsed) {
  using qvl::testing::NestedXml;
  boost::property_tree::ptree tree;
  qvl::text::ReadXmlText(NestedXml(qvl::text::kMaxXmlDepth), tree);
  EXPECT_EQ(TreeDepth(tree), qvl::text::kMaxXmlDepth);
  // Far past what overflows the reader's stack, and just past the limit: both refused, the tree
  // left as it was.
  for (std::size_t levels : {qvl::text::kMaxXmlDepth + 1, std::size_t{200000}}) {
    EXPECT_THROW(qvl::text::ReadXmlText(NestedXml(levels), tree), boost::property_tree::xml_parser_error) << levels;
    EXPECT_EQ(TreeDepth(tree), qvl::text::kMaxXmlDepth);
    EXPECT_FALSE(qvl::text::XmlDepthWithin(NestedXml(levels)));
  }
  // Self-closing elements and closed siblings add nothing; open ones past the limit do.
  std::string flat;
  for (int i = 0; i < 100000; ++i) flat += "<a/><b></b>";
  EXPECT_TRUE(qvl::text::XmlDepthWithin(flat));
}

}  // namespace xml_depth_test
