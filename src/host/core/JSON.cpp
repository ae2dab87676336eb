/*
 * Converts between JSON text and Values. For reading, nlohmann's SAX parser sends events to a
 * Builder, which puts each value straight into the innermost open container, so no intermediate
 * tree is built. For writing, a Writer walks the Value recursively and appends its text to a
 * string. Both keep a stack of the containers they are inside: the Builder to know where the next
 * value goes, the Writer to detect cycles, and both to enforce JSON::MAX_DEPTH. Every call makes
 * its own Builder or Writer, so a toJSON hook may itself call parse or stringify.
 */
#include "host/core/JSON.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/core/Array.h"
#include "host/core/Function.h"
#include "host/core/PlainObject.h"
#include "host/core/SyntaxError.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;

// Builds Values straight from the parser's events, keeping member order.
class Builder : public nlohmann::json_sax<Json> {
 public:
  // The root value. put() sets it while no container is open; everything later is reached through
  // it.
  Value result;

  bool null() override { return put(Value(nullptr)); }
  bool boolean(bool b) override { return put(Value(b)); }
  bool number_integer(number_integer_t n) override { return put(Value(n)); }
  // Whole numbers in int's range are ints, whatever their sign.
  bool number_unsigned(number_unsigned_t n) override {
    return put(n <= INT32_MAX ? Value(static_cast<int32_t>(n)) : Value(n));
  }
  bool number_float(number_float_t d, const string_t&) override { return put(Value(d)); }
  bool string(string_t& s) override { return put(Value(std::move(s))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(make<PlainObject>()); }
  // One pending key is enough despite nesting, because put() uses it for a nested container before
  // an inner key can overwrite it.
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(make<Array>()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    const size_t bracket = what.find("] ");
    if (bracket != std::string::npos) what = what.substr(bracket + 2);
    // Throwing here leaves the parser at once, which is why parse() can ignore the result of
    // sax_parse.
    throw SyntaxError("JSON " + what);
  }

 private:
  bool put(Value v) {
    if (stack_.empty()) {
      result = std::move(v);
    } else if (auto* object = dynamic_cast<PlainObject*>(stack_.back().get())) {
      object->set(key_, v);
    } else {
      static_cast<Array*>(stack_.back().get())->push(std::move(v));
    }
    return true;
  }
  bool open(Ref<Object> container) {
    // stack_ counts the open containers, so 512 levels pass and opening the 513th throws.
    if (stack_.size() >= static_cast<size_t>(JSON::MAX_DEPTH)) {
      throw SyntaxError("JSON nesting is deeper than " + std::to_string(JSON::MAX_DEPTH) +
                        " levels.");
    }
    // Attach first, push second: put() adds to the top of the stack, which must still be the
    // parent. For {"a":[1]} the array is stored under "a" while empty, and 1 then reaches it
    // through the shared reference.
    put(Value(container));
    stack_.push_back(std::move(container));
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  std::vector<Ref<Object>> stack_;
  std::string key_;
};

void quote(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Only a second byte of 0xA0 or more marks a surrogate. Other characters led by 0xED, such
        // as U+D55C (ED 95 9C), are copied as they are.
        if (c < 0x20 ||
            (c == 0xED && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0xA0)) {
          // Control characters, and lone surrogates (kept as three-byte forms
          // in our strings), are written as escapes.
          unsigned code = c;
          if (c == 0xED) {
            code = 0xD000 | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                   (static_cast<unsigned char>(s[i + 2]) & 0x3F);
            // The loop's own ++i steps over the third byte.
            i += 2;
          }
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", code);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

class Writer {
 public:
  explicit Writer(std::string_view indent) : indent_(indent.substr(0, 10)) {}

  // False when the value has no JSON form (undefined, functions).
  bool write(std::string& out, const Value& given, const std::string& key, int depth) {
    // Working on a copy keeps the value alive and in place even if a toJSON hook changes the
    // container that `given` refers to.
    Value v = given;
    if (Object* o = v.objectPointer()) {
      if (o->hasProperty("toJSON")) {
        const Value hook = o->getProperty("toJSON");
        // The hook runs once per value: its result is written as it is, without looking for
        // another toJSON on it.
        if (hook.isFunction()) v = hook.toFunction().callPadded({Value(key)});
      }
    }
    switch (v.type()) {
      case ValueType::Undefined:
      case ValueType::Function:
        return false;
      case ValueType::Null:
        out += "null";
        return true;
      case ValueType::Boolean:
        out += v.toBoolean() ? "true" : "false";
        return true;
      case ValueType::Int:
      case ValueType::Uint:
      case ValueType::Number: {
        const double d = v.toNumber();
        out += std::isfinite(d) ? numberToString(d) : "null";
        return true;
      }
      case ValueType::String:
        quote(out, *v.stringPointer());
        return true;
      case ValueType::Object:
        break;
    }
    Object* o = v.objectPointer();
    // stack_ holds just the ancestors being written, so an object that appears twice side by side
    // is written twice and is not a cycle.
    if (std::find(stack_.begin(), stack_.end(), o) != stack_.end()) {
      throw TypeError("Cannot write a cyclic structure as JSON.");
    }
    // This also ends a toJSON that returns a fresh wrapper around its own object each time, where
    // no pointer ever repeats.
    if (stack_.size() >= static_cast<size_t>(JSON::MAX_DEPTH)) {
      throw RangeError("JSON nesting is deeper than " + std::to_string(JSON::MAX_DEPTH) +
                       " levels.");
    }
    stack_.push_back(o);
    if (auto* array = dynamic_cast<Array*>(o)) {
      writeArray(out, *array, depth);
    } else {
      writeObject(out, *o, depth);
    }
    stack_.pop_back();
    return true;
  }

 private:
  void newline(std::string& out, int depth) {
    if (indent_.empty()) return;
    out += '\n';
    for (int i = 0; i < depth; ++i) out += indent_;
  }

  void writeArray(std::string& out, const Array& array, int depth) {
    out += '[';
    const uint32_t n = array.length();
    for (uint32_t i = 0; i < n; ++i) {
      if (i) out += ',';
      newline(out, depth + 1);
      // write() appends nothing when it returns false, so "null" can take the element's place and
      // later indexes stay right.
      if (!write(out, array.at(i), std::to_string(i), depth + 1)) out += "null";
    }
    if (n) newline(out, depth);
    out += ']';
  }

  // Members of a plain or other dynamic object, in their order.
  void writeObject(std::string& out, Object& object, int depth) {
    out += '{';
    bool any = false;
    for (const std::string& k : object.dynamicKeys()) {
      std::string member;
      // The keys are a snapshot and a toJSON hook may delete members meanwhile, so each is looked
      // up again. The text goes to `member` first because the comma and key may be written only
      // once the value is known to have a JSON form.
      const Value* value = object.findDynamic(k);
      if (!value || !write(member, *value, k, depth + 1)) continue;
      if (any) out += ',';
      any = true;
      newline(out, depth + 1);
      quote(out, k);
      out += indent_.empty() ? ":" : ": ";
      out += member;
    }
    if (any) newline(out, depth);
    out += '}';
  }

  std::string indent_;
  std::vector<const Object*> stack_;
};

}  // namespace

Value JSON::parse(std::string_view text) {
  Builder builder;
  Json::sax_parse(text.begin(), text.end(), &builder);
  return builder.result;
}

std::string JSON::stringify(const Value& value, std::string_view indent) {
  std::string out;
  if (!Writer(indent).write(out, value, "", 0)) return std::string();
  return out;
}

}  // namespace host
