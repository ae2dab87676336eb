// XML documents as the Parts read them: parsed from text or bytes, walked by
// element name and attribute name, in document order. An XML object is one
// node (an element or a text node) of a parsed document; the same node always
// gives the same XML object while it is referenced. Parsing keeps elements and
// text (trimmed, whitespace-only text dropped) and ignores comments,
// processing instructions and document type declarations; entities are never
// resolved beyond the five predefined ones and character references.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Object.h"

namespace host {

namespace utils {
class ByteArray;
}
class XMLList;

class XML : public Object {
 public:
  // Deepest element nesting parse accepts.
  static constexpr int MAX_DEPTH = 1024;

  // Throws TypeError "XML parser failure: ..." for text that is not one
  // well-formed element (or nests deeper than MAX_DEPTH).
  static Ref<XML> parse(std::string_view text);
  // The bytes as UTF-8 (a byte-order mark is skipped).
  static Ref<XML> parse(const utils::ByteArray& bytes);
  ~XML() override;

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // "element" or "text".
  std::string nodeKind() const;
  // Element name without its namespace prefix; "" for text.
  std::string localName() const;
  // Element name as written; "" for text.
  std::string name() const;
  // The parent element, null for the root.
  Ref<XML> parent() const;
  // Position among the parent's children, -1 for the root.
  int32_t childIndex() const;

  // Child elements named `name` ("*": every child element), in document order.
  Ref<XMLList> child(std::string_view name) const;
  Ref<XMLList> elements(std::string_view name = "*") const;
  // Every child node, elements and text, in document order.
  Ref<XMLList> children() const;
  // Every element below this one named `name` ("*": all), in document order.
  Ref<XMLList> descendants(std::string_view name = "*") const;

  // The attribute's text; "" when the attribute is missing.
  std::string attribute(std::string_view name) const;
  bool hasAttribute(std::string_view name) const;
  // Name and text of every attribute, in document order.
  std::vector<std::pair<std::string, std::string>> attributes() const;

  // Concatenated text of the direct text children (a text node: its text).
  std::string text() const;
  // True for text and for elements without element children.
  bool hasSimpleContent() const;
  bool hasComplexContent() const { return !hasSimpleContent(); }
  // Simple content: its text. Otherwise the markup (toXMLString).
  std::string toString() const override;
  // The markup, indented by two spaces per level.
  std::string toXMLString() const;

  // internal:
  struct Document;
  XML(std::shared_ptr<Document> document, const void* node);
  static Ref<XML> wrap(const std::shared_ptr<Document>& document, const void* node);

 private:
  std::shared_ptr<Document> mDocument;
  const void* mNode;  // the pugixml node this object stands for
};

// An ordered list of XML nodes, as navigation returns them.
class XMLList : public Object {
 public:
  XMLList() = default;
  explicit XMLList(std::vector<Ref<XML>> items) : mItems(std::move(items)) {}

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  uint32_t length() const { return static_cast<uint32_t>(mItems.size()); }
  // Null past the end.
  Ref<XML> at(uint32_t index) const;
  // Stores the node at the index; at or past the end it is appended.
  void setAt(uint32_t index, const Ref<XML>& node);
  // Removes the node at the index (later nodes move down); nothing past the end.
  void removeAt(uint32_t index);
  const std::vector<Ref<XML>>& items() const { return mItems; }
  auto begin() const { return mItems.begin(); }
  auto end() const { return mItems.end(); }

  // The same navigation applied to every item, results in order.
  Ref<XMLList> child(std::string_view name) const;
  Ref<XMLList> elements(std::string_view name = "*") const;
  // The attribute texts of every item joined (the text of a list of
  // attributes); "" when no item has it.
  std::string attribute(std::string_view name) const;
  // Every item's text, joined.
  std::string text() const;
  // Without element items, or with one item of simple content: the items'
  // texts joined. Otherwise their markup, one item per line.
  std::string toString() const override;
  std::string toXMLString() const;

 private:
  std::vector<Ref<XML>> mItems;
};

}  // namespace host
