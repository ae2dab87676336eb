/*
 * Turns a value into tagged bytes and back, depth first in both directions. Writer appends to the
 * caller's buffer, while Reader moves one position through a span. Both number an object when they
 * meet its tag, before its contents, Writer in mSeen and Reader in mObjects, so a change to that
 * order on one side needs the same change on the other. ObjectEncoding makes a new Writer or
 * Reader per call, which starts the numbering at 0 for each value, and cleans up after a fault
 * before passing the exception on.
 */
#include "host/utils/ObjectEncoding.h"

#include <bit>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"
#include "host/core/RuntimeErrors.h"
#include "host/utils/ByteArray.h"

namespace host::utils {

namespace {

// These numbers are the stored format: changing one would make bytes already saved read back as
// something else.
enum Tag : uint8_t {
  kUndefined = 0x00,
  kNull = 0x01,
  kFalse = 0x02,
  kTrue = 0x03,
  kInt = 0x04,
  kUint = 0x05,
  kNumber = 0x06,
  kString = 0x07,
  kList = 0x08,
  kMap = 0x09,
  kBytes = 0x0A,
  kReference = 0x0B,
};

[[noreturn]] void tooDeep() {
  throw runtime_errors::objectData("values nest deeper than " +
                                   std::to_string(ObjectEncoding::kMaxDepth) + " levels");
}

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : mOut(out) {}

  void value(const Value& v, int depth) {
    switch (v.type()) {
      case ValueType::Undefined:
      case ValueType::Function:
        mOut.push_back(kUndefined);
        return;
      case ValueType::Null:
        mOut.push_back(kNull);
        return;
      case ValueType::Boolean:
        mOut.push_back(v.toBoolean() ? kTrue : kFalse);
        return;
      case ValueType::Int:
        mOut.push_back(kInt);
        // The cast keeps the two's complement bits, so -2 goes out as FF FF FF FE.
        fixed(static_cast<uint32_t>(v.toInt32()), 4);
        return;
      case ValueType::Uint:
        mOut.push_back(kUint);
        fixed(v.toUint32(), 4);
        return;
      case ValueType::Number:
        mOut.push_back(kNumber);
        fixed(std::bit_cast<uint64_t>(v.toNumber()), 8);
        return;
      case ValueType::String:
        mOut.push_back(kString);
        text(*v.stringPointer());
        return;
      case ValueType::Object:
        object(*v.objectPointer(), depth);
        return;
    }
  }

 private:
  void object(const Object& o, int depth) {
    // Looked up before the depth check and before any contents, which is what ends a cycle: a list
    // holding only itself is written as 08 01 0B 00.
    if (auto found = mSeen.find(&o); found != mSeen.end()) {
      mOut.push_back(kReference);
      count(found->second);
      return;
    }
    // The outermost object has depth 0, so 256 nested levels (0 to 255) pass and the next one
    // throws.
    if (depth >= ObjectEncoding::kMaxDepth) tooDeep();
    // The size is taken before the entry is added, so the first object gets index 0. Adding it
    // ahead of the contents lets a child refer to its parent.
    mSeen.emplace(&o, static_cast<uint32_t>(mSeen.size()));
    // Held until the value is written: an object a getter made for this write would otherwise
    // be freed, and a later one made at its address taken for a reference to it.
    mKeep.emplace_back(const_cast<Object*>(&o));
    if (const auto* list = dynamic_cast<const Array*>(&o)) {
      mOut.push_back(kList);
      count(list->length());
      // Copied: a getter of an item's class could change the list while it is written.
      const std::vector<Value> items = list->items();
      for (const Value& item : items) value(item, depth + 1);
    } else if (const auto* bytes = dynamic_cast<const ByteArray*>(&o)) {
      mOut.push_back(kBytes);
      count(bytes->length());
      mOut.insert(mOut.end(), bytes->bytes().begin(), bytes->bytes().end());
    } else if (const auto* map = dynamic_cast<const PlainObject*>(&o)) {
      mOut.push_back(kMap);
      // The keys are copied before the count is written, so a getter that changes the map during
      // the loop can't make the count disagree with the pairs that follow.
      const std::vector<std::string> keys = map->keys();
      count(static_cast<uint32_t>(keys.size()));
      for (const std::string& key : keys) {
        text(key);
        value(map->get(key), depth + 1);
      }
    } else {
      properties(o, depth);
    }
  }

  // Any other object: its read-write properties, bases first, then its dynamic members.
  void properties(const Object& o, int depth) {
    // Collected from the object's own class up to its root, then walked in reverse to put the
    // bases first.
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = &o.classInfo(); c; c = c->base()) chain.push_back(c);
    // Gathered in full before anything is written: the count comes first in the bytes and is known
    // only once read-only and repeated names are left out.
    std::vector<std::pair<std::string, Value>> members;
    std::unordered_set<std::string> names;
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
      for (const Property& p : (*c)->ownProperties()) {
        // The first class to offer a name wins, so a property declared again further down is
        // written once, through the base's entry. A read-only property doesn't claim its name, and
        // a later read-write one or a dynamic member may still use it.
        if (p.readOnly() || !names.insert(p.name).second) continue;
        members.emplace_back(p.name, p.get(o));
      }
    }
    if (o.classInfo().isDynamic()) {
      for (const std::string& key : o.dynamicKeys()) {
        if (!names.insert(key).second) continue;
        const Value* member = o.findDynamic(key);
        members.emplace_back(key, member ? *member : Value());
      }
    }
    mOut.push_back(kMap);
    count(static_cast<uint32_t>(members.size()));
    for (const auto& [name, member] : members) {
      text(name);
      value(member, depth + 1);
    }
  }

  void text(const std::string& s) {
    // Without this check the cast below would cut the length to its low 32 bits, and the count
    // would no longer match the bytes.
    if (s.size() > UINT32_MAX) throw runtime_errors::objectData("a text is longer than 4 GiB");
    count(static_cast<uint32_t>(s.size()));
    mOut.insert(mOut.end(), s.begin(), s.end());
  }

  void count(uint32_t n) {
    // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC
    // 02. The test comes at the end so that 0 still writes one byte.
    do {
      uint8_t b = n & 0x7F;
      n >>= 7;
      mOut.push_back(n ? static_cast<uint8_t>(b | 0x80) : b);
    } while (n);
  }

  void fixed(uint64_t v, int size) {
    for (int i = size - 1; i >= 0; --i) mOut.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }

  std::vector<uint8_t>& mOut;
  // Keyed by address, so only the very same object becomes a reference; two equal lists are both
  // written out.
  std::unordered_map<const Object*, uint32_t> mSeen;
  std::vector<Ref<Object>> mKeep;
};

class Reader {
 public:
  // The span is not a copy: the bytes must stay in place and unchanged while the reader is in use.
  explicit Reader(std::span<const uint8_t> in) : mIn(in) {}

  size_t position() const { return mPos; }

  // After a fault: the lists and maps read so far may refer to one another in a cycle that no
  // one else holds, which reference counting never frees; emptying them lets them go.
  void releaseObjects() {
    // mObjects still holds a Ref to each object during this loop, so emptying one can't free
    // another before its turn.
    for (const Ref<Object>& object : mObjects) empty(*object);
    mObjects.clear();
  }

  // After a read: a map that names a key twice keeps the last value, and what the first one held
  // may be out of the result's reach while holding itself. Such objects are emptied, as after a
  // fault; nothing the result reaches is touched.
  void releaseUnreached(const Value& result) {
    // Without a repeated key, each object read ended up inside its parent and is within the
    // result's reach, so the walk can be skipped.
    if (!mReplaced) return;
    std::unordered_set<const Object*> reached;
    std::vector<const Object*> pending;
    // An object is queued only the first time it is met, which makes the walk end on cycles.
    auto visit = [&](const Value& v) {
      if (const Object* o = v.objectPointer(); o && reached.insert(o).second) pending.push_back(o);
    };
    visit(result);
    while (!pending.empty()) {
      const Object* o = pending.back();
      pending.pop_back();
      if (const auto* list = dynamic_cast<const Array*>(o)) {
        for (const Value& item : list->items()) visit(item);
      } else if (const auto* map = dynamic_cast<const PlainObject*>(o)) {
        for (const std::string& key : map->keys()) visit(map->get(key));
      }
    }
    for (const Ref<Object>& object : mObjects) {
      if (!reached.contains(object.get())) empty(*object);
    }
  }

  Value value(int depth) {
    // Kept because byte() moves mPos on, and the error messages name the position of the tag.
    const size_t at = mPos;
    switch (byte()) {
      case kUndefined:
        return Value();
      case kNull:
        return Value(nullptr);
      case kFalse:
        return Value(false);
      case kTrue:
        return Value(true);
      case kInt:
        return Value(static_cast<int32_t>(static_cast<uint32_t>(fixed(4))));
      case kUint:
        return Value(static_cast<uint32_t>(fixed(4)));
      case kNumber:
        return Value(std::bit_cast<double>(fixed(8)));
      case kString:
        return Value(text());
      case kList: {
        if (depth >= ObjectEncoding::kMaxDepth) tooDeep();
        const uint32_t n = count();
        auto list = make<Array>();
        // Numbered before its items are read, as Writer does, so an item can refer back to this
        // list.
        mObjects.push_back(list);
        // count() has already limited n to the bytes left, so a short input can't ask for billions
        // of items here.
        list->items().reserve(n);
        for (uint32_t i = 0; i < n; ++i) list->push(value(depth + 1));
        return Value(list);
      }
      case kMap: {
        if (depth >= ObjectEncoding::kMaxDepth) tooDeep();
        const uint32_t n = count();
        auto map = make<PlainObject>();
        mObjects.push_back(map);
        for (uint32_t i = 0; i < n; ++i) {
          std::string key = text();
          const Value item = value(depth + 1);
          // Must be asked before set() overwrites the old value; the flag is what makes
          // releaseUnreached do its walk.
          if (map->has(key)) mReplaced = true;
          map->set(key, item);
        }
        return Value(map);
      }
      case kBytes: {
        const uint32_t n = count();
        need(n);
        auto bytes = make<ByteArray>(mIn.subspan(mPos, n));
        mPos += n;
        mObjects.push_back(bytes);
        return Value(bytes);
      }
      case kReference: {
        const uint32_t index = number();
        // An object still being read already has its number, so a reference to an enclosing list
        // or map passes.
        if (index >= mObjects.size()) {
          throw runtime_errors::objectData("a reference at byte " + std::to_string(at) +
                                           " names object " + std::to_string(index) +
                                           ", which was not read yet");
        }
        return Value(mObjects[index]);
      }
      default:
        throw runtime_errors::objectData("unknown tag " + std::to_string(mIn[at]) + " at byte " +
                                         std::to_string(at));
    }
  }

 private:
  void need(uint64_t n) const {
    // mPos never passes the end, so the subtraction can't wrap, whereas adding a large n to mPos
    // might.
    if (n > mIn.size() - mPos) throw runtime_errors::endOfFile();
  }

  uint8_t byte() {
    need(1);
    return mIn[mPos++];
  }

  uint64_t fixed(int size) {
    need(size);
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) v = (v << 8) | mIn[mPos++];
    return v;
  }

  // A count of elements that follow: each takes at least one byte, so a count beyond the
  // bytes left is a fault found before anything is allocated for it.
  uint32_t count() {
    const uint32_t n = number();
    if (n > mIn.size() - mPos) throw runtime_errors::endOfFile();
    return n;
  }

  uint32_t number() {
    const size_t at = mPos;
    uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = byte();
      n |= uint64_t{b & 0x7Fu} << shift;
      if (!(b & 0x80)) break;
      // The fifth byte is read at shift 28 and must be the last, which also keeps the shift within
      // 64 bits.
      if (shift >= 28) {
        throw runtime_errors::objectData("the count at byte " + std::to_string(at) +
                                         " is longer than 5 bytes");
      }
    }
    // Five bytes carry 35 bits, hence the 64-bit sum: FF FF FF FF 0F is exactly 2^32 - 1 and
    // passes, while FF FF FF FF 1F is refused.
    if (n > UINT32_MAX) {
      throw runtime_errors::objectData("the count at byte " + std::to_string(at) +
                                       " is larger than 2^32 - 1");
    }
    return static_cast<uint32_t>(n);
  }

  std::string text() {
    const uint32_t n = count();
    std::string s(reinterpret_cast<const char*>(mIn.data() + mPos), n);
    mPos += n;
    return s;
  }

  static void empty(Object& object) {
    if (auto* list = dynamic_cast<Array*>(&object)) {
      list->items().clear();
    } else if (auto* map = dynamic_cast<PlainObject*>(&object)) {
      for (const std::string& key : map->keys()) map->remove(key);
    }
  }

  std::span<const uint8_t> mIn;
  size_t mPos = 0;
  // The position in this vector is the index a reference names, so entries are only appended while
  // reading.
  std::vector<Ref<Object>> mObjects;
  bool mReplaced = false;  // a map named a key twice
};

}  // namespace

void ObjectEncoding::write(const Value& value, std::vector<uint8_t>& out) {
  // The buffer may already hold other data; after a fault only what this call appended is taken
  // off.
  const size_t start = out.size();
  try {
    Writer(out).value(value, 0);
  } catch (...) {
    out.resize(start);
    throw;
  }
}

Value ObjectEncoding::read(std::span<const uint8_t> bytes, size_t& consumed) {
  // Declared outside the try block so that the handler can still reach the objects read before the
  // fault.
  Reader reader(bytes);
  try {
    Value v = reader.value(0);
    reader.releaseUnreached(v);
    // Set only once the read has succeeded; after a fault the caller's variable keeps its old
    // value.
    consumed = reader.position();
    return v;
  } catch (...) {
    reader.releaseObjects();
    throw;
  }
}

}  // namespace host::utils
