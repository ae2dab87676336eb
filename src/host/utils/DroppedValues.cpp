#include "host/utils/DroppedValues.h"

#include <string>
#include <typeinfo>
#include <unordered_map>

#include "host/core/Array.h"
#include "host/core/PlainObject.h"

namespace host::utils {

namespace {

// The plain lists and maps reachable from a value, each with the lists and maps it holds. Any
// other object counts as an outside holder of what it holds.
struct DroppedGraph {
  std::vector<Object*> nodes;
  std::unordered_map<Object*, size_t> index;
  std::vector<std::vector<size_t>> holds;
  std::vector<uint32_t> heldInside;  // references from the value's own lists and maps

  static bool walked(const Object* object) {
    return typeid(*object) == typeid(Array) || typeid(*object) == typeid(PlainObject);
  }

  size_t add(Object* object) {
    const auto [it, added] = index.emplace(object, nodes.size());
    if (added) {
      nodes.push_back(object);
      holds.emplace_back();
      heldInside.push_back(0);
    }
    return it->second;
  }

  // From every root given; rootHolds counts the references the caller holds to each root.
  DroppedGraph(const std::vector<Object*>& roots, const std::vector<uint32_t>& holdsOfRoots) {
    for (size_t i = 0; i < roots.size(); ++i) {
      const size_t at = add(roots[i]);
      if (rootHolds.size() < nodes.size()) rootHolds.resize(nodes.size(), 0);
      rootHolds[at] += holdsOfRoots[i];
    }
    for (size_t at = 0; at < nodes.size(); ++at) {
      auto link = [&](Object* item) {
        if (!item || !walked(item)) return;
        const size_t to = add(item);
        holds[at].push_back(to);
        ++heldInside[to];
      };
      if (auto* list = dynamic_cast<Array*>(nodes[at])) {
        for (const Value& item : list->items()) link(item.objectPointer());
      } else if (auto* map = dynamic_cast<PlainObject*>(nodes[at])) {
        for (const std::string& key : map->keys()) link(map->get(key).objectPointer());
      }
    }
    rootHolds.resize(nodes.size(), 0);
  }
  std::vector<uint32_t> rootHolds;
};

void emptyObject(Object& object) {
  if (auto* list = dynamic_cast<Array*>(&object)) {
    list->items().clear();
  } else if (auto* map = dynamic_cast<PlainObject*>(&object)) {
    for (const std::string& key : map->keys()) map->remove(key);
  }
}

// Empties what nothing outside the values reaches; the caller holds value i `holds[i]` times.
// Returns the values whose kept part still reaches a cycle, which only a later try can free.
std::vector<Value> releaseUnreached(const std::vector<Value>& values,
                                    const std::vector<uint32_t>& holds) {
  std::vector<Object*> roots;
  std::vector<uint32_t> rootHolds;
  for (size_t i = 0; i < values.size(); ++i) {
    Object* root = values[i].objectPointer();
    if (root && DroppedGraph::walked(root)) {
      roots.push_back(root);
      rootHolds.push_back(holds[i]);
    }
  }
  if (roots.empty()) return {};
  const DroppedGraph graph(roots, rootHolds);
  const size_t count = graph.nodes.size();
  // A node with more references than the values' lists and maps and the values themselves give
  // it is held from outside, and so is everything it reaches.
  std::vector<bool> kept(count, false);
  std::vector<size_t> pending;
  for (size_t i = 0; i < count; ++i) {
    if (graph.nodes[i]->refCount() > graph.heldInside[i] + graph.rootHolds[i]) {
      kept[i] = true;
      pending.push_back(i);
    }
  }
  while (!pending.empty()) {
    const size_t at = pending.back();
    pending.pop_back();
    for (size_t to : graph.holds[at]) {
      if (!kept[to]) {
        kept[to] = true;
        pending.push_back(to);
      }
    }
  }
  // The kept nodes on or after a cycle: those left once the kept nodes no kept node holds are
  // peeled off, again and again.
  std::vector<uint32_t> heldByKept(count, 0);
  for (size_t i = 0; i < count; ++i) {
    if (!kept[i]) continue;
    for (size_t to : graph.holds[i]) ++heldByKept[to];
  }
  std::vector<bool> cyclic = kept;
  for (size_t i = 0; i < count; ++i) {
    if (kept[i] && heldByKept[i] == 0) pending.push_back(i);
  }
  while (!pending.empty()) {
    const size_t at = pending.back();
    pending.pop_back();
    cyclic[at] = false;
    for (size_t to : graph.holds[at]) {
      if (--heldByKept[to] == 0) pending.push_back(to);
    }
  }
  // What waits: each kept root, and each kept node a freed one held, that reaches a cycle.
  std::vector<bool> entry(count, false);
  for (Object* root : roots) entry[graph.index.at(root)] = true;
  for (size_t i = 0; i < count; ++i) {
    if (kept[i]) continue;
    for (size_t to : graph.holds[i]) entry[to] = true;
  }
  // The kept nodes that reach a cycle: the cycles' own and, back along what holds them, theirs.
  std::vector<std::vector<size_t>> heldBy(count);
  for (size_t i = 0; i < count; ++i) {
    if (!kept[i]) continue;
    for (size_t to : graph.holds[i]) heldBy[to].push_back(i);
  }
  std::vector<bool> reachesCycle = cyclic;
  for (size_t i = 0; i < count; ++i) {
    if (cyclic[i]) pending.push_back(i);
  }
  while (!pending.empty()) {
    const size_t at = pending.back();
    pending.pop_back();
    for (size_t from : heldBy[at]) {
      if (!reachesCycle[from]) {
        reachesCycle[from] = true;
        pending.push_back(from);
      }
    }
  }
  std::vector<Value> waiting;
  for (size_t at = 0; at < count; ++at) {
    if (entry[at] && kept[at] && reachesCycle[at]) {
      waiting.emplace_back(Ref<Object>(graph.nodes[at]));
    }
  }
  std::vector<Ref<Object>> unreached;
  for (size_t i = 0; i < count; ++i) {
    if (!kept[i]) unreached.emplace_back(graph.nodes[i]);
  }
  for (const Ref<Object>& object : unreached) emptyObject(*object);
  return waiting;
}

}  // namespace

DroppedValues::~DroppedValues() { releaseAll(); }

void DroppedValues::drop(const Value& value) {
  std::vector<Value> values;
  values.swap(mWaiting);
  std::vector<uint32_t> holds(values.size(), 1);
  values.push_back(value);
  holds.push_back(2);  // the copy and the caller's `value`
  mWaiting = releaseUnreached(values, holds);
}

void DroppedValues::releaseAll() {
  std::vector<Value> waiting;
  waiting.swap(mWaiting);
  for (const Value& value : waiting) {
    Object* root = value.objectPointer();
    if (!root || !DroppedGraph::walked(root)) continue;
    const DroppedGraph graph({root}, {1});
    std::vector<Ref<Object>> all;
    for (Object* node : graph.nodes) all.emplace_back(node);
    for (const Ref<Object>& object : all) emptyObject(*object);
  }
}

}  // namespace host::utils
