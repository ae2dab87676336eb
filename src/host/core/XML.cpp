/*
 * Parses XML text into a pugixml tree and hands out reference-counted objects for its elements and
 * text nodes. Parsing runs pugixml first, then a stricter check for things it tolerates, and only
 * then wraps the root element. Navigation reads the tree and passes each node it finds through
 * wrap, which looks in the document's wrapper table before making an object. Each object shares
 * ownership of the whole document, so holding a single node keeps the tree in memory. Lists carry
 * such objects in order and answer queries by asking each item in turn.
 */
#include "host/core/XML.h"

#include <pugixml.hpp>

#include <unordered_map>
#include <unordered_set>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/utils/ByteArray.h"
#include "host/utils/Utf8.h"

namespace host {

// The parsed document, shared by every XML object made from it, with the one
// wrapper per node that keeps node identity.
struct XML::Document {
  // Owns the memory behind each node pointer and name that the wrappers use, so it must outlive
  // them; their shared_ptr sees to that.
  pugi::xml_document doc;
  // Maps a node's internal pointer to its live XML object. The pointers are raw and own nothing:
  // the constructor adds the entry and the destructor removes it, so an unused wrapper can go away
  // while the document stays.
  std::unordered_map<const void*, XML*> wrappers;
};

namespace {

// Rebuilds the light pugixml handle from the stored pointer. The const_cast is needed because
// pugixml handles take a mutable node, although the code here only reads through them.
pugi::xml_node nodeOf(const void* p) {
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(p)));
}

bool isText(const pugi::xml_node& n) {
  return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

// Compares the name as written, prefix included: "rect" does not match an element written as
// "svg:rect". Text nodes never match, not even for "*".
bool nameMatches(const pugi::xml_node& n, std::string_view name) {
  return n.type() == pugi::node_element && (name == "*" || name == n.name());
}

TypeError parseFailure(std::string_view why) {
  return TypeError("XML parser failure: " + std::string(why));
}

// Quotes, line breaks and tabs are escaped only in attributes, because a quote would end the value
// and an XML parser turns raw breaks and tabs there into spaces. As an attribute, a"b becomes
// a&quot;b; as text it stays as it is.
void appendEscaped(std::string& out, std::string_view text, bool attribute) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += attribute ? ">" : "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      case '\n':
        out += attribute ? "&#xA;" : "\n";
        break;
      case '\r':
        out += attribute ? "&#xD;" : "\r";
        break;
      case '\t':
        out += attribute ? "&#x9;" : "\t";
        break;
      default:
        out += c;
    }
  }
}

// Looks only at direct children and stops at the first element. Text nodes and empty elements
// count as simple.
bool simpleContent(const pugi::xml_node& n) {
  if (n.type() != pugi::node_element) return true;
  for (const pugi::xml_node c : n.children()) {
    if (c.type() == pugi::node_element) return false;
  }
  return true;
}

std::string textOf(const pugi::xml_node& n) {
  if (isText(n)) return n.value();
  std::string out;
  for (const pugi::xml_node c : n.children()) {
    if (isText(c)) out += c.value();
  }
  return out;
}

// Appends without a trailing line break; the caller places breaks between nodes. Recursion goes
// one call deeper per element level, which is why parsing limits the depth.
void writeMarkup(std::string& out, const pugi::xml_node& n, int level) {
  out.append(2 * level, ' ');
  if (isText(n)) {
    appendEscaped(out, n.value(), false);
    return;
  }
  out += '<';
  out += n.name();
  for (const pugi::xml_attribute a : n.attributes()) {
    out += ' ';
    out += a.name();
    out += "=\"";
    appendEscaped(out, a.value(), true);
    out += '"';
  }
  // An element without children closes itself, so <a></a> is written back as <a/>.
  if (!n.first_child()) {
    out += "/>";
    return;
  }
  out += '>';
  // Text-only content stays on the tag's line, since indentation would add whitespace to it. In
  // mixed content each child, text included, gets its own line.
  if (simpleContent(n)) {
    appendEscaped(out, textOf(n), false);
  } else {
    for (const pugi::xml_node c : n.children()) {
      out += '\n';
      writeMarkup(out, c, level + 1);
    }
    out += '\n';
    out.append(2 * level, ' ');
  }
  out += "</";
  out += n.name();
  out += '>';
}

// The parser accepts what XML does not: several root elements, text beside
// the root and repeated attributes.
void checkWellFormed(const pugi::xml_document& doc) {
  int roots = 0;
  for (const pugi::xml_node c : doc.children()) {
    if (c.type() == pugi::node_element) {
      ++roots;
    } else if (isText(c)) {
      throw parseFailure("text outside the root element.");
    }
  }
  if (roots == 0) throw parseFailure("no root element.");
  if (roots > 1) throw parseFailure("more than one root element.");
  struct Walker : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& n) override {
      if (n.type() != pugi::node_element) return true;
      // Markup is written recursively: keep the depth far from the stack's
      // limit. depth() counts from 0 for the root's children.
      if (depth() + 2 > XML::MAX_DEPTH) {
        throw parseFailure("elements nested deeper than " + std::to_string(XML::MAX_DEPTH) +
                           " levels.");
      }
      // The views point at names inside the document, which does not change during the check, so
      // no copies are needed.
      std::unordered_set<std::string_view> names;
      for (const pugi::xml_attribute a : n.attributes()) {
        if (!names.insert(a.name()).second) {
          throw parseFailure("attribute \"" + std::string(a.name()) + "\" repeated in element \"" +
                             n.name() + "\".");
        }
      }
      return true;
    }
  } walker;
  pugi::xml_node root = doc.document_element();
  // traverse visits only what lies below its start, so the root's own attributes need this
  // separate call.
  walker.for_each(root);
  root.traverse(walker);
}

}  // namespace

XML::XML(std::shared_ptr<Document> document, const void* node)
    : mDocument(std::move(document)), mNode(node) {
  // Registers the new object for its node and replaces any earlier entry. Go through wrap, which
  // looks for an existing wrapper first; a direct second construction would break node identity.
  mDocument->wrappers[mNode] = this;
}

// The entry must go before the object does, or a later wrap would return a dangling pointer.
// mDocument is still valid here because members are destroyed after this body.
XML::~XML() { mDocument->wrappers.erase(mNode); }

const ClassInfo& XML::staticClassInfo() {
  static const ClassInfo info("XML", &Object::staticClassInfo());
  return info;
}

const ClassInfo& XML::classInfo() const { return staticClassInfo(); }

const ClassInfo& XMLList::staticClassInfo() {
  static const ClassInfo info("XMLList", &Object::staticClassInfo());
  return info;
}

const ClassInfo& XMLList::classInfo() const { return staticClassInfo(); }

Ref<XML> XML::wrap(const std::shared_ptr<Document>& document, const void* node) {
  if (!node) return nullptr;
  const auto it = document->wrappers.find(node);
  if (it != document->wrappers.end()) return Ref<XML>(it->second);
  return make<XML>(document, node);
}

// Expects UTF-8: the encoding is fixed by the caller's flag, not detected. parse_fragment makes
// pugixml keep text at the top level and accept input without an element, so that checkWellFormed
// can see and reject both with its own messages.
Ref<XML> XML::parse(std::string_view text) {
  auto document = std::make_shared<Document>();
  const pugi::xml_parse_result result = document->doc.load_buffer(
      text.data(), text.size(),
      pugi::parse_default | pugi::parse_trim_pcdata | pugi::parse_fragment, pugi::encoding_utf8);
  if (!result) {
    throw parseFailure(std::string(result.description()) + " at offset " +
                       std::to_string(result.offset) + ".");
  }
  checkWellFormed(document->doc);
  return wrap(document, document->doc.document_element().internal_object());
}

Ref<XML> XML::parse(const utils::ByteArray& bytes) {
  return parse(utils::decodeUtf8(bytes.bytes()));
}

std::string XML::nodeKind() const { return isText(nodeOf(mNode)) ? "text" : "element"; }

// Cuts at the first colon: "svg:rect" gives "rect", and a name without a colon is returned whole.
std::string XML::localName() const {
  const std::string_view n = nodeOf(mNode).name();
  const size_t colon = n.find(':');
  return std::string(colon == std::string_view::npos ? n : n.substr(colon + 1));
}

std::string XML::name() const { return nodeOf(mNode).name(); }

Ref<XML> XML::parent() const {
  const pugi::xml_node p = nodeOf(mNode).parent();
  // The root element's parent is pugixml's document node, which is no element and so comes out as
  // null.
  if (!p || p.type() != pugi::node_element) return nullptr;
  return wrap(mDocument, p.internal_object());
}

int32_t XML::childIndex() const {
  const pugi::xml_node n = nodeOf(mNode);
  if (!n.parent() || n.parent().type() != pugi::node_element) return -1;
  int32_t i = 0;
  // Steps back over the siblings, so the cost grows with the position. Text counts too: in
  // <a>x<b/></a> the index of b is 1, the same as its place in children().
  for (pugi::xml_node c = n.previous_sibling(); c; c = c.previous_sibling()) ++i;
  return i;
}

Ref<XMLList> XML::child(std::string_view name) const { return elements(name); }

Ref<XMLList> XML::elements(std::string_view name) const {
  std::vector<Ref<XML>> items;
  for (const pugi::xml_node c : nodeOf(mNode).children()) {
    if (nameMatches(c, name)) items.push_back(wrap(mDocument, c.internal_object()));
  }
  return make<XMLList>(std::move(items));
}

Ref<XMLList> XML::children() const {
  std::vector<Ref<XML>> items;
  for (const pugi::xml_node c : nodeOf(mNode).children()) {
    if (c.type() == pugi::node_element || isText(c)) {
      items.push_back(wrap(mDocument, c.internal_object()));
    }
  }
  return make<XMLList>(std::move(items));
}

Ref<XMLList> XML::descendants(std::string_view name) const {
  std::vector<Ref<XML>> items;
  // A local struct cannot capture local variables, so the name, document and result list are
  // handed over as fields. The pointers stay valid because traverse finishes before this method
  // returns. The start node itself is not visited.
  struct Walker : pugi::xml_tree_walker {
    std::string_view name;
    const std::shared_ptr<Document>* document;
    std::vector<Ref<XML>>* items;
    bool for_each(pugi::xml_node& n) override {
      if (nameMatches(n, name)) items->push_back(wrap(*document, n.internal_object()));
      return true;
    }
  } walker;
  walker.name = name;
  walker.document = &mDocument;
  walker.items = &items;
  nodeOf(mNode).traverse(walker);
  return make<XMLList>(std::move(items));
}

// The first match is the only one, as parsing rejects repeated names. An empty value and a missing
// attribute both give ""; hasAttribute tells them apart.
std::string XML::attribute(std::string_view name) const {
  for (const pugi::xml_attribute a : nodeOf(mNode).attributes()) {
    if (name == a.name()) return a.value();
  }
  return std::string();
}

bool XML::hasAttribute(std::string_view name) const {
  for (const pugi::xml_attribute a : nodeOf(mNode).attributes()) {
    if (name == a.name()) return true;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> XML::attributes() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const pugi::xml_attribute a : nodeOf(mNode).attributes())
    out.emplace_back(a.name(), a.value());
  return out;
}

std::string XML::text() const { return textOf(nodeOf(mNode)); }

bool XML::hasSimpleContent() const { return simpleContent(nodeOf(mNode)); }

// The text comes back unescaped and without tags: <a>1 &lt; 2</a> gives 1 < 2, while toXMLString
// keeps the tags and the escape.
std::string XML::toString() const { return hasSimpleContent() ? text() : toXMLString(); }

std::string XML::toXMLString() const {
  std::string out;
  writeMarkup(out, nodeOf(mNode), 0);
  return out;
}

Ref<XML> XMLList::at(uint32_t index) const {
  return index < mItems.size() ? mItems[index] : Ref<XML>();
}

// Changes only this list, never the document. Any index past the end appends directly after the
// last item: setAt(9, node) on two items stores it at index 2.
void XMLList::setAt(uint32_t index, const Ref<XML>& node) {
  if (index < mItems.size())
    mItems[index] = node;
  else
    mItems.push_back(node);
}

void XMLList::removeAt(uint32_t index) {
  if (index < mItems.size()) mItems.erase(mItems.begin() + index);
}

Ref<XMLList> XMLList::child(std::string_view name) const { return elements(name); }

// Items must not be null, as each is dereferenced. Matches are grouped by item, and a node listed
// twice contributes its matches twice.
Ref<XMLList> XMLList::elements(std::string_view name) const {
  std::vector<Ref<XML>> items;
  for (const Ref<XML>& x : mItems) {
    const Ref<XMLList> found = x->elements(name);
    items.insert(items.end(), found->begin(), found->end());
  }
  return make<XMLList>(std::move(items));
}

std::string XMLList::attribute(std::string_view name) const {
  std::string out;
  for (const Ref<XML>& x : mItems) out += x->attribute(name);
  return out;
}

std::string XMLList::text() const {
  std::string out;
  for (const Ref<XML>& x : mItems) out += x->text();
  return out;
}

std::string XMLList::toString() const {
  bool simple = mItems.size() == 1 && mItems[0]->hasSimpleContent();
  if (!simple) {
    // An empty list passes this test and gives "". Several elements do not, even if each is
    // simple: two items <a>1</a> and <a>2</a> give two lines of markup, not "12".
    simple = true;
    for (const Ref<XML>& x : mItems) simple = simple && x->nodeKind() != "element";
  }
  if (!simple) return toXMLString();
  std::string out;
  for (const Ref<XML>& x : mItems) out += x->toString();
  return out;
}

std::string XMLList::toXMLString() const {
  std::string out;
  for (size_t i = 0; i < mItems.size(); ++i) {
    if (i) out += '\n';
    out += mItems[i]->toXMLString();
  }
  return out;
}

}  // namespace host
