// The run-time expression evaluator: filters and other expressions kept as
// text and evaluated against the program's current values.
//
// Names. Values are found by name in one registry for the process. A name is
// bound to a getter, which is called each time an expression reads the name,
// on the thread that evaluates. A getter that reads a thread_local buffer
// therefore gives each thread its own record. Names match without regard to
// letter case. Record fields are bound under "PREFIX:FIELD" ("PRO:STATUS").
// Binding a name that is already bound shadows the earlier binding until the
// later one is released, so two windows that bind the same name do not undo
// each other when one of them closes.
//
// Syntax, loosest binding first:
//   OR XOR            truth of either / exactly one
//   AND
//   NOT x, ~x         truth inverted
//   = <> ~= < > <= >= comparisons
//   &                 concatenation
//   + -
//   * / %             (division or remainder by 0 gives 0)
//   -x +x             sign
//   x[i] x[i:j]       character i, characters i to j (1-based) of a text;
//                     on a name bound as an array, [i] is element i
//   literals 12 1.5 'text' "text" (a doubled quote is a quote),
//   names, FUNCTION(args), ( )
// Keywords and function names are case-insensitive.
//
// Values are numbers (double) or text (UTF-8). Comparisons and logical
// operators give 1 or 0. Truth: a number is true when not 0, a text when not
// blank. Texts compare by their Windows-1252 bytes with trailing blanks
// ignored. A number compared with a text: when the text, blanks around it
// ignored, is a plain number (an optional sign, digits, at most one decimal
// point), both compare as numbers; otherwise both compare as texts, the
// number written as the runtime writes it (3.0 is "3"). Arithmetic reads a
// text as its number (0 when it is not numeric); & writes a number as text.
//
// Functions: UPPER(s) LOWER(s) CLIP(s) LEN(s) SUB(s,start,len)
// INSTRING(sub,s[,step[,start]]) LEFT(s[,width]) RIGHT(s[,width]) ABS(n)
// INT(n) (toward zero) ROUND(n,step) NUMERIC(s) (1 or 0) VAL(s) (code of the
// first character in the code page) CHR(n) TODAY() (day number).
//
// Errors never escape as exceptions: compiling and evaluating report an error
// code, 1010 for a malformed expression and 1011 for a name that is not bound,
// with a message that says what is wrong and where (1-based character
// position in the expression). A blank expression is malformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/store/decl.h"
#include "platform/text/types.h"

namespace tav::expr {

constexpr int kBadExpression = 1010;
constexpr int kUnknownName = 1011;

class Value {
 public:
  Value() = default;  // the number 0
  template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
  Value(T n) : n_(static_cast<double>(n)) {}

  static Value text(std::string utf8) {
    Value v;
    v.isText_ = true;
    v.s_ = std::move(utf8);
    return v;
  }
  // A field's value: text keeps its full width, trailing blanks included.
  template <size_t N>
  static Value of(const Str<N>& s) { return text(s.str()); }
  template <class T>
  static Value of(const Num<T>& n) { return Value(n.get()); }

  bool isText() const { return isText_; }
  // A text reads as its number; 0 when it is not numeric.
  double number() const;
  // A number is written the way the runtime writes it into a string.
  std::string str() const;
  bool truth() const;

 private:
  friend struct Ops;
  bool isText_ = false;
  double n_ = 0;
  std::string s_;
};

using Getter = std::function<Value()>;
using ElementGetter = std::function<Value(size_t index)>;  // index from 1

// Bindings held by their maker; destroying or releasing them unbinds the
// names. Move-only.
class Bindings {
 public:
  Bindings() = default;
  Bindings(Bindings&& o) noexcept : ids_(std::move(o.ids_)) { o.ids_.clear(); }
  Bindings& operator=(Bindings&& o) noexcept;
  Bindings(const Bindings&) = delete;
  Bindings& operator=(const Bindings&) = delete;
  ~Bindings() { release(); }

  // Takes over the bindings of `o`.
  Bindings& add(Bindings&& o);
  void release();
  size_t size() const { return ids_.size(); }

 private:
  friend class Registry;
  explicit Bindings(uint64_t id) : ids_{id} {}
  std::vector<uint64_t> ids_;
};

// `name` reads get().
[[nodiscard]] Bindings bind(std::string_view name, Getter get);
// `name[i]` reads get(i) for i in 1..count (an array variable).
[[nodiscard]] Bindings bindArray(std::string_view name, size_t count, ElementGetter get);
// Every field of a record under "PREFIX:FIELD": text fields and groups as text
// of their full width, numbers as numbers. `record` gives the record's bytes
// at evaluation time (the evaluating thread's buffer); null reads as blank.
// `prefix` empty means the declaration's own prefix.
[[nodiscard]] Bindings bindRecord(const store::FileDecl& decl, std::function<const void*()> record,
                                  std::string_view prefix = {});
bool isBound(std::string_view name);

struct Result {
  Value value;
  int error = 0;  // 0, kBadExpression or kUnknownName
  std::string message;
  bool ok() const { return error == 0; }
};

// An expression compiled once and evaluated many times (a list filter runs
// per row). Names are looked up when compiling; a name released after that
// is reported when evaluating. Evaluating is const and may run on several
// threads at once.
class Expression {
 public:
  Expression() = default;
  static Expression compile(std::string_view text);

  bool ok() const { return error_ == 0; }
  int error() const { return error_; }
  const std::string& message() const { return message_; }
  const std::string& text() const { return text_; }

  Result evaluate() const;

  struct Node;

 private:
  std::string text_;
  std::shared_ptr<const Node> root_;
  int error_ = kBadExpression;
  std::string message_ = "no expression";
};

// Compiles and evaluates once.
Result evaluate(std::string_view text);

}  // namespace tav::expr
