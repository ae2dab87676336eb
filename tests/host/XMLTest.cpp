/*
 * Parses small documents and checks what can be read from the resulting tree and how it is written
 * back as markup. XML::parse returns the root, child() and descendants() give lists of nodes, and
 * attribute() works on a node as well as on a list, where it joins the values. Missing things come
 * back as empty text, an empty list or a null reference, whereas malformed or too deeply nested
 * input throws a TypeError.
 */
#include "host/core/XML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/utils/ByteArray.h"

namespace host {
namespace {

// The names are out of alphabetical order, a different element sits between them and the last
// entry has no height, so document order, child indices and missing attributes can be told apart.
const char* const kAtlas = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- made by the asset tools -->
<TextureAtlas imagePath="atlas.png">
  <SubTexture name="b" x="0" y="0" width="10" height="12"/>
  <SubTexture name="a" x="10" y="0" width="5" height="5" rotated="true"/>
  <other/>
  <SubTexture name="c" x="15" y="0" width="1"/>
</TextureAtlas>
)";

TEST(XMLTest, NavigatesElementsAndAttributesInDocumentOrder) {
  auto xml = XML::parse(kAtlas);
  EXPECT_EQ(xml->localName(), "TextureAtlas");
  EXPECT_EQ(xml->attribute("imagePath"), "atlas.png");
  auto subs = xml->child("SubTexture");
  ASSERT_EQ(subs->length(), 3u);
  std::vector<std::string> names;
  for (const Ref<XML>& s : *subs) names.push_back(s->attribute("name"));
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(subs->at(1)->attribute("rotated"), "true");
  EXPECT_EQ(subs->at(2)->attribute("height"), "");  // missing
  // A missing attribute reads as "", the same as an empty one; only hasAttribute() tells them
  // apart.
  EXPECT_FALSE(subs->at(2)->hasAttribute("height"));
  // Past the end the list gives a null reference and does not throw, unlike Vector.
  EXPECT_FALSE(subs->at(3));
  EXPECT_EQ(xml->elements()->length(), 4u);
  // The index counts all element children: <other/> takes 2, so the third SubTexture has 3. The
  // white space between the elements takes no index.
  EXPECT_EQ(subs->at(2)->childIndex(), 3);
  EXPECT_EQ(xml->child("missing")->length(), 0u);
  EXPECT_EQ(subs->at(0)->attributes(),
            (std::vector<std::pair<std::string, std::string>>{
                {"name", "b"}, {"x", "0"}, {"y", "0"}, {"width", "10"}, {"height", "12"}}));
}

TEST(XMLTest, ListsJoinAttributesAndTexts) {
  auto font = XML::parse(
      "<font><info face='mini' size='8'/><pages><page id='0' file='mini.png'/></pages>"
      "<chars count='2'><char id='32'/><char id='65'/></chars></font>");
  EXPECT_EQ(font->child("pages")->child("page")->attribute("file"), "mini.png");
  auto two = XML::parse("<r><p f='a'/><p f='b'/><p/></r>");
  // The values are joined without a separator, and the <p/> without the attribute adds nothing.
  EXPECT_EQ(two->child("p")->attribute("f"), "ab");
  EXPECT_EQ(font->child("chars")->child("char")->length(), 2u);
  EXPECT_EQ(font->descendants("char")->length(), 2u);
  // info, pages, page, chars and two char elements; the root itself is not counted.
  EXPECT_EQ(font->descendants()->length(), 6u);
}

TEST(XMLTest, SameNodeGivesSameObject) {
  auto xml = XML::parse(kAtlas);
  Ref<XML> first = xml->child("SubTexture")->at(0);
  // Ref equality means the same object, so two routes to one node must not create two handles.
  EXPECT_EQ(first, xml->children()->at(0));
  EXPECT_EQ(first->parent(), xml);
  EXPECT_FALSE(xml->parent());
  EXPECT_EQ(xml->childIndex(), -1);
  // A node outlives the handle of its root.
  Ref<XML> kept = xml->child("SubTexture")->at(2);
  xml = nullptr;
  EXPECT_EQ(kept->attribute("name"), "c");
  EXPECT_EQ(kept->parent()->localName(), "TextureAtlas");
}

TEST(XMLTest, TextIsTrimmedAndMarkupRoundTrips) {
  // Covers entities in attributes and text, a CDATA section and white space around and between
  // elements.
  auto xml = XML::parse(
      "<ns:root xmlns:ns='urn:x' q='say &quot;hi&quot; &amp; &lt;go&gt;&#10;'>\n"
      "  <v>  3 &lt; 4  </v>\n  <![CDATA[ raw <text> ]]>\n  <e/>\n  <w>  </w>\n</ns:root>");
  EXPECT_EQ(xml->localName(), "root");
  EXPECT_EQ(xml->name(), "ns:root");
  EXPECT_EQ(xml->attribute("q"), "say \"hi\" & <go>\n");
  EXPECT_EQ(xml->child("v")->at(0)->text(), "3 < 4");
  EXPECT_EQ(xml->child("v")->toString(), "3 < 4");
  // Only the element's own text, without that of <v>. CDATA keeps its outer spaces, while ordinary
  // text is trimmed.
  EXPECT_EQ(xml->text(), " raw <text> ");
  EXPECT_TRUE(xml->child("w")->at(0)->hasSimpleContent());
  EXPECT_EQ(xml->child("w")->at(0)->children()->length(), 0u);  // whitespace-only text dropped
  EXPECT_EQ(xml->children()->at(1)->nodeKind(), "text");

  // The CDATA text is written as escaped text, so its own leading space follows the two of the
  // indentation. In the attribute the line break becomes &#xA; because a parser would turn a raw
  // one into a space.
  const std::string markup = xml->toXMLString();
  EXPECT_EQ(markup,
            "<ns:root xmlns:ns=\"urn:x\" q=\"say &quot;hi&quot; &amp; &lt;go>&#xA;\">\n"
            "  <v>3 &lt; 4</v>\n"
            "   raw &lt;text&gt; \n"
            "  <e/>\n"
            "  <w/>\n"
            "</ns:root>");
  // toString() gives markup for an element with child elements, but bare text for a simple one
  // such as <v>.
  EXPECT_EQ(xml->toString(), markup);
  auto again = XML::parse(markup);
  EXPECT_EQ(again->attribute("q"), xml->attribute("q"));
  EXPECT_EQ(again->toXMLString(),
            "<ns:root xmlns:ns=\"urn:x\" q=\"say &quot;hi&quot; &amp; &lt;go>&#xA;\">\n"
            "  <v>3 &lt; 4</v>\n"
            "  raw &lt;text&gt;\n"  // parsed as text now, so trimmed
            "  <e/>\n"
            "  <w/>\n"
            "</ns:root>");
}

TEST(XMLTest, ParsesBytesWithByteOrderMark) {
  auto bytes = make<utils::ByteArray>();
  // The first three bytes are the UTF-8 byte order mark, which must be skipped before the root
  // element.
  bytes->writeUTFBytes("\xEF\xBB\xBF<a n='\xE4\xB8\x96'/>");
  EXPECT_EQ(XML::parse(*bytes)->attribute("n"), "\xE4\xB8\x96");
}

TEST(XMLTest, MalformedInputThrowsParserFailure) {
  // In order: nothing, no element, a wrong closing tag, an unclosed element, two roots, text after
  // the root, a repeated attribute and an unquoted value.
  for (const char* text : {"", "plain text", "<a><b></a>", "<a>", "<a/><b/>", "<a/>tail",
                           "<a x='1' x='2'/>", "<a x=1/>"}) {
    SCOPED_TRACE(text);
    try {
      XML::parse(text);
      ADD_FAILURE() << "no error";
    } catch (const TypeError& e) {
      // rfind from position 0 is a prefix test; the rest of the message is left open.
      EXPECT_EQ(e.message().rfind("XML parser failure: ", 0), 0u) << e.message();
    }
  }
}

TEST(XMLTest, NestingIsLimited) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
  };
  // MAX_DEPTH levels are still accepted. descendants() leaves out the root, hence one less.
  EXPECT_EQ(XML::parse(nested(XML::MAX_DEPTH))->descendants("e")->length(),
            static_cast<uint32_t>(XML::MAX_DEPTH - 1));
  EXPECT_THROW(XML::parse(nested(XML::MAX_DEPTH + 1)), TypeError);
}

TEST(XMLTest, EntitiesAreNeverResolved) {
  auto xml = XML::parse(
      "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\"><!ENTITY f \"inner\">]>"
      "<a>&e;&f;&amp;&#65;</a>");
  // Entities declared in the DOCTYPE stay in the text as written, so neither the file content nor
  // "inner" appears. The predefined &amp; and the character reference &#65; are decoded to & and
  // A.
  EXPECT_EQ(xml->text(), "&e;&f;&A");
}

}  // namespace
}  // namespace host
