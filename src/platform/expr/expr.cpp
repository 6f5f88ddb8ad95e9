// Compiling and evaluating expressions.
//
// The text is split into tokens, parsed by recursive descent into a tree,
// and the tree is evaluated by walking it. Names are resolved to their
// registry slots while parsing, so an unknown name is found before any row
// is read. Errors inside compile() and evaluate() travel as a Fail and are
// turned into an error code and message at the boundary; nothing escapes.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/expr/expr.h"
#include "platform/expr/registry.h"
#include "platform/text/date.h"
#include "platform/text/strfun.h"

namespace tav::expr {

// Direct access to a value's parts for the operators.
struct Ops {
  static const std::string& s(const Value& v) { return v.s_; }
  static double n(const Value& v) { return v.n_; }
};

namespace {

// Nesting deeper than this is refused, so neither the parser nor the
// evaluator can run out of stack on a hostile or mistyped filter. Real
// filters nest a handful of levels.
constexpr int kMaxNesting = 64;
// Limits the height of the tree, which kMaxNesting does not: a long chain such as 1+1+1 is parsed
// in a loop, yet each operator adds a level for the evaluator to recurse through.
constexpr int kMaxDepth = 256;
constexpr long kMaxWidth = 65535;

// Thrown by the tokenizer, parser and evaluator; compile() and evaluate() copy its code and
// message into what they return.
struct Fail {
  int code;
  std::string message;
};

// 1-based character position of byte offset `at` in `text`.
size_t charPos(std::string_view text, size_t at) {
  // Counts the bytes before `at` that are not UTF-8 continuation bytes. In "é=" the sign is at
  // byte offset 2, but only the first of the two bytes before it counts, so the position is 2.
  size_t n = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
  return n;
}

[[noreturn]] void fail(int code, std::string_view text, size_t at, const std::string& what) {
  throw Fail{code, what + " at position " + std::to_string(charPos(text, at))};
}

// ---- tokens -------------------------------------------------------------------

enum class Tok : uint8_t {
  End, Num, Str, Name, LParen, RParen, LBrack, RBrack, Comma, Colon,
  Plus, Minus, Star, Slash, Percent, Amp, Eq, Ne, Lt, Gt, Le, Ge,
  Not, And, Or, Xor,
};

struct Token {
  Tok kind;
  size_t pos;        // byte offset in the text
  std::string text;  // as written (a text literal: its value)
  double num = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// The colon lets CUS:NAME be one token. It also means that a:b inside brackets is a single name,
// so a slice bounded by names needs a blank before its colon.
bool isNameChar(char c) { return isNameStart(c) || isDigit(c) || c == ':'; }

// Only `a` is folded, so `b` must be given in upper case. Both must end together, so AN does not
// match AND.
bool sameWord(std::string_view a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != b[i]) return false;
  }
  return i == a.size() && !b[i];
}

// The result always ends with an End token, which lets the parser look at the current token
// without a bounds check.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    if (i >= s.size()) break;
    const size_t start = i;
    const char c = s[i];
    // Accepts 12, 12. and .5. A sign is not part of the number; it becomes its own token and a
    // unary or binary operator.
    if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
      while (i < s.size() && isDigit(s[i])) ++i;
      if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i;
      }
      // Refuses 1.2.3 and 12abc, and also 1e5, as there is no exponent form.
      if (i < s.size() && (isNameStart(s[i]) || s[i] == '.'))
        fail(kBadExpression, s, start, "malformed number");
      std::string t(s.substr(start, i - start));
      out.push_back({Tok::Num, start, t, std::strtod(t.c_str(), nullptr)});
    } else if (c == '\'' || c == '"') {
      std::string t;
      ++i;
      while (true) {
        if (i >= s.size()) fail(kBadExpression, s, start, "text without its closing quote");
        // A doubled quote stands for one quote character, so 'it''s' yields it's. The other kind
        // of quote needs no doubling.
        if (s[i] == c) {
          if (i + 1 < s.size() && s[i + 1] == c) {
            t += c;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t += s[i++];
      }
      out.push_back({Tok::Str, start, std::move(t)});
    } else if (isNameStart(c)) {
      while (i < s.size() && isNameChar(s[i])) ++i;
      std::string t(s.substr(start, i - start));
      // The word operators match in any case, so a binding with one of these names cannot be
      // reached from an expression.
      Tok k = sameWord(t, "AND")   ? Tok::And
              : sameWord(t, "OR")  ? Tok::Or
              : sameWord(t, "XOR") ? Tok::Xor
              : sameWord(t, "NOT") ? Tok::Not
                                   : Tok::Name;
      out.push_back({k, start, std::move(t)});
    } else {
      auto two = [&](char a, char b) { return c == a && i + 1 < s.size() && s[i + 1] == b; };
      Tok k;
      size_t len = 1;
      // Two-character operators are tried first; otherwise <= would come out as < followed by =.
      if (two('<', '>') || two('~', '=')) k = Tok::Ne, len = 2;
      else if (two('<', '=')) k = Tok::Le, len = 2;
      else if (two('>', '=')) k = Tok::Ge, len = 2;
      else {
        switch (c) {
          case '(': k = Tok::LParen; break;
          case ')': k = Tok::RParen; break;
          case '[': k = Tok::LBrack; break;
          case ']': k = Tok::RBrack; break;
          case ',': k = Tok::Comma; break;
          case ':': k = Tok::Colon; break;
          case '+': k = Tok::Plus; break;
          case '-': k = Tok::Minus; break;
          case '*': k = Tok::Star; break;
          case '/': k = Tok::Slash; break;
          case '%': k = Tok::Percent; break;
          case '&': k = Tok::Amp; break;
          case '=': k = Tok::Eq; break;
          case '<': k = Tok::Lt; break;
          case '>': k = Tok::Gt; break;
          case '~': k = Tok::Not; break;
          default: {
            // Show the whole character, even when it is several UTF-8 bytes.
            size_t n = 1;
            while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
            fail(kBadExpression, s, start,
                 "unexpected character \"" + std::string(s.substr(i, n)) + "\"");
          }
        }
      }
      i += len;
      out.push_back({k, start, std::string(s.substr(start, len))});
    }
  }
  // Its position is the length of the text, so an error about a missing piece points just past the
  // last character.
  out.push_back({Tok::End, s.size(), {}});
  return out;
}

std::string describe(const Token& t) {
  switch (t.kind) {
    case Tok::End: return "end of expression";
    // The token holds the unquoted value, so quotes are put back for the message.
    case Tok::Str: return "text '" + t.text + "'";
    case Tok::Num: return "number " + t.text;
    default: return "\"" + t.text + "\"";
  }
}

// ---- functions ------------------------------------------------------------------

enum class Fn : uint8_t {
  Upper, Lower, Clip, Len, Sub, Instring, Left, Right, Abs, Int, Round, Numeric, Val, Chr, Today,
};

struct FnInfo {
  const char* name;
  Fn fn;
  uint8_t minArgs, maxArgs;
};

// A new function needs a value in Fn, a row here with its name in upper case, and a case in
// Evaluator::call(). The argument limits matter there too, because call() indexes its arguments
// without checking how many there are.
constexpr FnInfo kFunctions[] = {
    {"UPPER", Fn::Upper, 1, 1},     {"LOWER", Fn::Lower, 1, 1},
    {"CLIP", Fn::Clip, 1, 1},       {"LEN", Fn::Len, 1, 1},
    {"SUB", Fn::Sub, 3, 3},         {"INSTRING", Fn::Instring, 2, 4},
    {"LEFT", Fn::Left, 1, 2},       {"RIGHT", Fn::Right, 1, 2},
    {"ABS", Fn::Abs, 1, 1},         {"INT", Fn::Int, 1, 1},
    {"ROUND", Fn::Round, 2, 2},     {"NUMERIC", Fn::Numeric, 1, 1},
    {"VAL", Fn::Val, 1, 1},         {"CHR", Fn::Chr, 1, 1},
    {"TODAY", Fn::Today, 0, 0},
};

// A whole number for a position, width or count: toward zero, kept within a
// range where the text functions cannot overflow.
long toLong(double d) {
  // Only NaN differs from itself. It has to be caught here, since it would pass both range tests
  // below and converting it to long is undefined.
  if (!(d == d)) return 0;
  // The limits also catch the infinities and fit a 32-bit long. Within them the fraction is
  // dropped, so -2.7 becomes -2.
  if (d > 1e9) return 1000000000L;
  if (d < -1e9) return -1000000000L;
  return static_cast<long>(std::trunc(d));
}

// Lower-cases ASCII and the Latin-1 letters of the code page.
std::string lowerUtf8(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') {
      // Only one- and two-byte characters are changed; longer sequences fall through to the last
      // branch byte by byte and come out as they were.
      r += static_cast<char>(c + 32);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size() &&
               (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      char32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      // For É, the bytes C3 89 decode to C9, which becomes E9 and is written back as C3 A9. D7 is
      // left out because it is the multiplication sign, which sits among the capitals.
      if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) cp += 0x20;
      else if (cp == 0x160 || cp == 0x152 || cp == 0x17D) cp += 1;  // Š Œ Ž
      else if (cp == 0x178) cp = 0xFF;                                  // Ÿ
      r += static_cast<char>(0xC0 | (cp >> 6));
      r += static_cast<char>(0x80 | (cp & 0x3F));
      ++i;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

// ---- comparison -------------------------------------------------------------------

// -1, 0 or 1; kUnordered when either side is NaN, which equals nothing,
// itself included, and is neither less nor greater than anything.
constexpr int kUnordered = 2;

int cmpNum(double a, double b) {
  if (a != a || b != b) return kUnordered;
  return (a > b) - (a < b);
}

bool ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Texts order by their bytes in the code page; trailing blanks do not count.
int cmpText(std::string_view a, std::string_view b) {
  a = clipView(a);
  b = clipView(b);
  int r;
  // ASCII characters have the same bytes in both encodings, so the conversions can be skipped
  // without changing the order.
  if (ascii(a) && ascii(b)) r = a.compare(b);
  else r = toCp1252(a).compare(toCp1252(b));
  // Reduced to exactly -1, 0 or 1, because the evaluator tests for those values and 2 means
  // unordered.
  return (r > 0) - (r < 0);
}

// Two numbers compare by value and two texts as text, even when both look numeric: '10' is less
// than '9'. In a mixed pair the text decides: if it is numeric both sides compare as numbers, so
// '10' is greater than 9, and otherwise the number is turned into text.
int compare(const Value& a, const Value& b) {
  if (!a.isText() && !b.isText()) return cmpNum(Ops::n(a), Ops::n(b));
  if (a.isText() && b.isText()) return cmpText(Ops::s(a), Ops::s(b));
  const Value& t = a.isText() ? a : b;
  if (isNumeric(Ops::s(t))) return cmpNum(a.number(), b.number());
  return cmpText(a.str(), b.str());
}

// ---- tree -------------------------------------------------------------------

enum class Op : uint8_t {
  Literal, Name, Element, Slice, Neg, Pos, Not,
  Mul, Div, Mod, Add, Sub, Cat, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor, Call,
};

}  // namespace

// One tree node; `op` tells which of the other fields carry meaning. Element has the index as its
// only child and keeps the array in `slot`. Slice has the text, the first position and optionally
// the last position as children.
struct Expression::Node {
  Op op;
  size_t pos;  // byte offset of the node's token, for messages
  Value literal;
  Fn fn = Fn::Upper;
  std::shared_ptr<Slot> slot;  // Name and Element
  std::vector<std::unique_ptr<const Node>> kids;
  // Height of the subtree: 1 for a leaf, otherwise one more than the tallest child, as set by
  // Parser::make().
  int depth = 1;
};

namespace {

using Node = Expression::Node;
using NodePtr = std::unique_ptr<const Node>;

// Recursive descent with one method per precedence level, from parseOr() as the loosest down to
// parsePrimary(). Each level fetches its operands from the next tighter one and loops over its own
// operators, which makes them group to the left: 10 - 4 - 3 is (10 - 4) - 3. The methods hold
// references into toks_, so that vector must not change once the constructor has filled it.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text), toks_(tokenize(text)) {}

  NodePtr parse() {
    if (toks_.front().kind == Tok::End) throw Fail{kBadExpression, "the expression is blank"};
    NodePtr n = parseOr();
    // A complete expression followed by anything else is refused, as in 1 2 or a stray closing
    // parenthesis.
    if (peek().kind != Tok::End) unexpected();
    return n;
  }

 private:
  const Token& peek() const { return toks_[at_]; }
  // Does not step past the End token, so peek() stays in range however often this is called.
  const Token& take() { return toks_[at_ == toks_.size() - 1 ? at_ : at_++]; }
  bool accept(Tok k) {
    if (peek().kind != k) return false;
    take();
    return true;
  }
  [[noreturn]] void unexpected() {
    const Token& t = peek();
    fail(kBadExpression, text_, t.pos, "unexpected " + describe(t));
  }
  void expect(Tok k, const char* what) {
    if (!accept(k)) fail(kBadExpression, text_, peek().pos, std::string("missing \"") + what + "\"" +
                                                                 " before " + describe(peek()));
  }

  std::unique_ptr<Node> make(Op op, size_t pos, std::vector<NodePtr> kids) {
    auto n = std::make_unique<Node>();
    n->op = op;
    n->pos = pos;
    for (const auto& k : kids) n->depth = std::max(n->depth, k->depth + 1);
    // A chain with 255 operators has height 256 and passes; one more operator is refused.
    if (n->depth > kMaxDepth) fail(kBadExpression, text_, pos, "expression too long or too deeply nested");
    n->kids = std::move(kids);
    return n;
  }
  NodePtr binary(Op op, size_t pos, NodePtr l, NodePtr r) {
    std::vector<NodePtr> k;
    k.push_back(std::move(l));
    k.push_back(std::move(r));
    return make(op, pos, std::move(k));
  }
  NodePtr unary(Op op, size_t pos, NodePtr x) {
    std::vector<NodePtr> k;
    k.push_back(std::move(x));
    return make(op, pos, std::move(k));
  }

  // Counts open recursion levels for as long as the guard lives. If the constructor throws, the
  // destructor does not run and the count stays raised, which does not matter because the Fail
  // ends the whole parse.
  struct Nest {
    Parser& p;
    Nest(Parser& p_, size_t pos) : p(p_) {
      if (++p.nesting_ > kMaxNesting) fail(kBadExpression, p.text_, pos, "expression nested too deeply");
    }
    ~Nest() { --p.nesting_; }
  };

  NodePtr parseOr() {
    // Parentheses, indexes, slice bounds and arguments all come back through parseOr(), so this
    // one guard counts them all.
    Nest guard(*this, peek().pos);
    NodePtr l = parseAnd();
    while (peek().kind == Tok::Or || peek().kind == Tok::Xor) {
      const Token& t = take();
      // OR and XOR share a level, so a OR b XOR c means (a OR b) XOR c.
      l = binary(t.kind == Tok::Or ? Op::Or : Op::Xor, t.pos, std::move(l), parseAnd());
    }
    return l;
  }

  NodePtr parseAnd() {
    NodePtr l = parseNot();
    while (peek().kind == Tok::And) {
      const Token& t = take();
      l = binary(Op::And, t.pos, std::move(l), parseNot());
    }
    return l;
  }

  // NOT binds looser than a comparison: NOT a = b is NOT (a = b).
  NodePtr parseNot() {
    if (peek().kind == Tok::Not) {
      const Token& t = take();
      // A run of NOTs recurses here without passing through parseOr(), so it needs its own guard.
      Nest guard(*this, t.pos);
      return unary(Op::Not, t.pos, parseNot());
    }
    return parseCompare();
  }

  // Comparisons chain to the left on their 0 or 1 result: 3 > 2 > 1 becomes 1 > 1, which is 0.
  NodePtr parseCompare() {
    NodePtr l = parseConcat();
    while (true) {
      Op op;
      switch (peek().kind) {
        case Tok::Eq: op = Op::Eq; break;
        case Tok::Ne: op = Op::Ne; break;
        case Tok::Lt: op = Op::Lt; break;
        case Tok::Gt: op = Op::Gt; break;
        case Tok::Le: op = Op::Le; break;
        case Tok::Ge: op = Op::Ge; break;
        default: return l;
      }
      const Token& t = take();
      l = binary(op, t.pos, std::move(l), parseConcat());
    }
  }

  // Joining binds looser than arithmetic, so 'N' & 1 + 2 joins N to the sum 3.
  NodePtr parseConcat() {
    NodePtr l = parseAdd();
    while (peek().kind == Tok::Amp) {
      const Token& t = take();
      l = binary(Op::Cat, t.pos, std::move(l), parseAdd());
    }
    return l;
  }

  NodePtr parseAdd() {
    NodePtr l = parseMul();
    while (peek().kind == Tok::Plus || peek().kind == Tok::Minus) {
      const Token& t = take();
      l = binary(t.kind == Tok::Plus ? Op::Add : Op::Sub, t.pos, std::move(l), parseMul());
    }
    return l;
  }

  NodePtr parseMul() {
    NodePtr l = parseUnary();
    while (true) {
      Op op;
      switch (peek().kind) {
        case Tok::Star: op = Op::Mul; break;
        case Tok::Slash: op = Op::Div; break;
        case Tok::Percent: op = Op::Mod; break;
        default: return l;
      }
      const Token& t = take();
      l = binary(op, t.pos, std::move(l), parseUnary());
    }
  }

  // Signs bind tighter than the binary operators but looser than brackets. A NOT gets here only
  // after another operator or sign, and then it takes just the next operand: a = NOT b = c is (a =
  // (NOT b)) = c.
  NodePtr parseUnary() {
    const Token& t = peek();
    if (t.kind == Tok::Minus || t.kind == Tok::Plus || t.kind == Tok::Not) {
      take();
      Nest guard(*this, t.pos);
      Op op = t.kind == Tok::Minus ? Op::Neg : t.kind == Tok::Plus ? Op::Pos : Op::Not;
      return unary(op, t.pos, parseUnary());
    }
    return parsePostfix();
  }

  // Brackets can follow one another: with an array A, A[2][1:3] takes characters 1 to 3 of its
  // second element.
  NodePtr parsePostfix() {
    NodePtr n = parsePrimary();
    while (peek().kind == Tok::LBrack) {
      const size_t pos = take().pos;
      NodePtr first = parseOr();
      // Whether brackets mean an element or a slice is settled here, from the binding in force at
      // compile time. Evaluator::entry() checks on each evaluation that the binding is still of
      // that kind.
      const bool element = n->op == Op::Name && isArray(*n);
      if (element) {
        expect(Tok::RBrack, "]");
        std::vector<NodePtr> k;
        k.push_back(std::move(first));
        auto e = make(Op::Element, n->pos, std::move(k));
        // Copied, not moved, because the name node is const; that node is then dropped and the
        // element node takes its place.
        e->slot = n->slot;
        n = std::move(e);
        continue;
      }
      std::vector<NodePtr> k;
      k.push_back(std::move(n));
      k.push_back(std::move(first));
      // Without a second bound the slice is a single character.
      if (accept(Tok::Colon)) k.push_back(parseOr());
      expect(Tok::RBrack, "]");
      n = make(Op::Slice, pos, std::move(k));
    }
    // An array has no value as a whole. The check also runs for a name inside parentheses, so
    // (A)[1] is refused as well.
    if (n->op == Op::Name && isArray(*n))
      fail(kBadExpression, text_, n->pos, "\"" + n->slot->name + "\" is an array and needs an index [n]");
    return n;
  }

  // Needs a node that has a slot, so callers test for Op::Name first. A name released in the
  // meantime counts as not an array.
  bool isArray(const Node& n) {
    auto e = Registry::instance().top(*n.slot);
    return e && e->array;
  }

  NodePtr parsePrimary() {
    // Must come before take(), which does not advance on End; the step back in the default case
    // would then land on the wrong token.
    if (peek().kind == Tok::End) unexpected();
    const Token& t = take();
    switch (t.kind) {
      case Tok::Num: {
        auto n = make(Op::Literal, t.pos, {});
        n->literal = Value(t.num);
        return n;
      }
      case Tok::Str: {
        auto n = make(Op::Literal, t.pos, {});
        n->literal = Value::text(t.text);
        return n;
      }
      case Tok::LParen: {
        // Parentheses leave no node of their own; the grouping lives in the shape of the tree.
        NodePtr n = parseOr();
        expect(Tok::RParen, ")");
        return n;
      }
      case Tok::Name:
        // The parenthesis alone tells a call from a name, so a binding may share its name with a
        // function.
        if (peek().kind == Tok::LParen) return parseCall(t);
        return parseName(t);
      default:
        // Steps back onto the offending token, because unexpected() reports the current one.
        --at_;
        unexpected();
    }
  }

  NodePtr parseName(const Token& t) {
    auto slot = Registry::instance().find(t.text);
    // A slot with an empty stack belongs to a name whose bindings were all released, and that
    // counts as unknown too.
    if (!slot || !Registry::instance().top(*slot))
      fail(kUnknownName, text_, t.pos, "unknown name \"" + t.text + "\"");
    auto n = std::make_unique<Node>();
    n->op = Op::Name;
    n->pos = t.pos;
    n->slot = std::move(slot);
    return n;
  }

  NodePtr parseCall(const Token& t) {
    const FnInfo* f = nullptr;
    for (const auto& info : kFunctions)
      if (sameWord(t.text, info.name)) f = &info;
    if (!f) fail(kBadExpression, text_, t.pos, "unknown function \"" + t.text + "\"");
    take();  // (
    // Together with the guard in parseOr(), a call costs two nesting levels for each argument it
    // descends into.
    Nest guard(*this, t.pos);
    std::vector<NodePtr> args;
    // Lets TODAY() through with no arguments. After a comma another argument is required, so
    // UPPER('a',) fails in parseOr().
    if (peek().kind != Tok::RParen) {
      do args.push_back(parseOr());
      while (accept(Tok::Comma));
    }
    expect(Tok::RParen, ")");
    // Evaluator::call() relies on this check when it reads its required arguments.
    if (args.size() < f->minArgs || args.size() > f->maxArgs) {
      std::string want = std::to_string(f->minArgs);
      if (f->maxArgs != f->minArgs) want += " to " + std::to_string(f->maxArgs);
      fail(kBadExpression, text_, t.pos,
           std::string(f->name) + " takes " + want + (f->maxArgs == 1 ? " argument" : " arguments") +
               ", not " + std::to_string(args.size()));
    }
    auto n = make(Op::Call, t.pos, std::move(args));
    n->fn = f->fn;
    return n;
  }

  // Only a view, used for error positions; compile() passes the string stored in the Expression,
  // which outlives the parser.
  std::string_view text_;
  std::vector<Token> toks_;
  size_t at_ = 0;
  int nesting_ = 0;
};

// ---- evaluation -----------------------------------------------------------------

class Evaluator {
 public:
  explicit Evaluator(std::string_view text) : text_(text) {}

  Value eval(const Node& n) const {
    switch (n.op) {
      case Op::Literal: return n.literal;
      case Op::Name: return entry(n, false)->get();
      case Op::Element: {
        const auto e = entry(n, true);
        // Indexes start at 1 and lose their fraction, so 2.9 picks element 2. The limit comes from
        // the binding now in force, not from the one seen while compiling.
        const long i = toLong(eval(*n.kids[0]).number());
        if (i < 1 || static_cast<size_t>(i) > e->count)
          fail(kBadExpression, text_, n.pos,
               "index " + std::to_string(i) + " of \"" + n.slot->name + "\" is outside 1.." +
                   std::to_string(e->count));
        return e->at(static_cast<size_t>(i));
      }
      case Op::Slice: {
        const std::string s = eval(*n.kids[0]).str();
        const long from = toLong(eval(*n.kids[1]).number());
        const long to = n.kids.size() > 2 ? toLong(eval(*n.kids[2]).number()) : from;
        // Both bounds are inclusive: 'abcdef'[2:4] asks sub() for 3 characters from position 2. A
        // start below 1 or a reversed range gives empty text, not an error.
        if (from < 1 || to < from) return Value::text({});
        return Value::text(sub(s, from, to - from + 1));
      }
      case Op::Neg: return -eval(*n.kids[0]).number();
      // Not a no-op: it turns a text operand into a number.
      case Op::Pos: return eval(*n.kids[0]).number();
      case Op::Not: return eval(*n.kids[0]).truth() ? 0 : 1;
      // AND and OR skip the right side once the left decides the result, so an error there, such
      // as an index out of range, does not arise. XOR always needs both sides.
      case Op::And: return eval(*n.kids[0]).truth() && eval(*n.kids[1]).truth() ? 1 : 0;
      case Op::Or: return eval(*n.kids[0]).truth() || eval(*n.kids[1]).truth() ? 1 : 0;
      case Op::Xor: return eval(*n.kids[0]).truth() != eval(*n.kids[1]).truth() ? 1 : 0;
      case Op::Cat: return Value::text(eval(*n.kids[0]).str() + eval(*n.kids[1]).str());
      case Op::Call: return call(n);
      default: break;
    }
    // The operators left over are all binary, so both children exist.
    const Value a = eval(*n.kids[0]);
    const Value b = eval(*n.kids[1]);
    switch (n.op) {
      case Op::Mul: return a.number() * b.number();
      // Division and remainder by zero give 0, so one such row does not fail or spread infinities
      // and NaN.
      case Op::Div: return b.number() == 0 ? 0 : a.number() / b.number();
      // The result takes the sign of the left operand: -7 % 3 is -1.
      case Op::Mod: return b.number() == 0 ? 0 : std::fmod(a.number(), b.number());
      case Op::Add: return a.number() + b.number();
      case Op::Sub: return a.number() - b.number();
      case Op::Eq: return compare(a, b) == 0 ? 1 : 0;
      // With NaN on either side of a numeric comparison, compare() returns kUnordered, so this is
      // the only comparison that comes out true.
      case Op::Ne: return compare(a, b) != 0 ? 1 : 0;
      case Op::Lt: return compare(a, b) == -1 ? 1 : 0;
      case Op::Gt: return compare(a, b) == 1 ? 1 : 0;
      case Op::Le: { const int c = compare(a, b); return c == -1 || c == 0 ? 1 : 0; }
      // Lists the accepted results because a plain >= 0 test would also let kUnordered, which is
      // 2, through.
      case Op::Ge: { const int c = compare(a, b); return c == 1 || c == 0 ? 1 : 0; }
      default: return Value();
    }
  }

 private:
  // The binding in force for a name node; a name released since the
  // expression was compiled is an unknown name now. The pointer keeps the
  // binding alive while its getter runs, even if another thread releases it.
  std::shared_ptr<const Entry> entry(const Node& n, bool array) const {
    auto e = Registry::instance().top(*n.slot);
    if (!e) fail(kUnknownName, text_, n.pos, "unknown name \"" + n.slot->name + "\"");
    // The tree was built for one kind of binding; if the name has since been bound as the other
    // kind, the entry's `get` or `at` would not be the one to call.
    if (e->array != array)
      fail(kBadExpression, text_, n.pos,
           "\"" + n.slot->name + (array ? "\" is no longer an array" : "\" is now an array"));
    return e;
  }

  // A padding width: no text in the system is near this long, and a typing
  // slip of a few zeros must not make every row allocate gigabytes.
  static long width(const Value& v) { return std::clamp(toLong(v.number()), 0L, kMaxWidth); }

  Value call(const Node& n) const {
    std::vector<Value> a;
    a.reserve(n.kids.size());
    // All arguments are evaluated from left to right before the function is chosen, so an error in
    // any of them ends the call.
    for (const auto& k : n.kids) a.push_back(eval(*k));
    // Supplies a default for an argument left out; INSTRING uses 1 for both its third and its
    // fourth.
    auto arg = [&](size_t i, double def) { return i < a.size() ? a[i].number() : def; };
    switch (n.fn) {
      case Fn::Upper: return Value::text(upper(a[0].str()));
      case Fn::Lower: return Value::text(lowerUtf8(a[0].str()));
      case Fn::Clip: return Value::text(clip(a[0].str()));
      case Fn::Len: return static_cast<double>(charCount(a[0].str()));
      case Fn::Sub: {
        const long len = toLong(a[2].number());
        // A length of zero or less gives empty text without calling sub().
        return Value::text(len <= 0 ? std::string() : sub(a[0].str(), toLong(a[1].number()), len));
      }
      case Fn::Instring:
        return static_cast<double>(
            instring(a[0].str(), a[1].str(), toLong(arg(2, 1)), toLong(arg(3, 1))));
      // -1 marks a missing width. It cannot clash with a given one, since width() returns nothing
      // below 0.
      case Fn::Left: return Value::text(left(a[0].str(), a.size() > 1 ? width(a[1]) : -1));
      case Fn::Right: return Value::text(right(a[0].str(), a.size() > 1 ? width(a[1]) : -1));
      case Fn::Abs: return std::fabs(a[0].number());
      case Fn::Int: return std::trunc(a[0].number());
      case Fn::Round: return roundTo(a[0].number(), a[1].number());
      // A number is numeric by its type; only text has its content examined.
      case Fn::Numeric: return !a[0].isText() || isNumeric(a[0].str()) ? 1 : 0;
      case Fn::Val: {
        // Takes the first character's byte in the code page, or 0 when there is none. The cast
        // keeps bytes from 128 up from turning negative.
        const std::string c = toCp1252(sub(a[0].str(), 1, 1));
        return c.empty() ? 0 : static_cast<unsigned char>(c[0]);
      }
      case Fn::Chr: {
        const long c = toLong(a[0].number());
        // The code page has one byte per character, so codes outside 0 to 255 give empty text.
        if (c < 0 || c > 255) return Value::text({});
        return Value::text(fromCp1252(std::string(1, static_cast<char>(c))));
      }
      case Fn::Today: return Today();
    }
    return Value();
  }

  std::string_view text_;
};

}  // namespace

Expression Expression::compile(std::string_view text) {
  Expression e;
  // Stored before parsing because the parser, and later the evaluator, only keep a view of the
  // text.
  e.text_ = std::string(text);
  try {
    Parser p(e.text_);
    e.root_ = std::shared_ptr<const Node>(p.parse().release());
    // The error is cleared only after the whole text has parsed, so a failed compile does not look
    // usable.
    e.error_ = 0;
    e.message_.clear();
  } catch (const Fail& f) {
    e.error_ = f.code;
    e.message_ = f.message;
  } catch (const std::exception& x) {
    e.error_ = kBadExpression;
    e.message_ = std::string("cannot compile: ") + x.what();
  } catch (...) {
    e.error_ = kBadExpression;
    e.message_ = "cannot compile";
  }
  return e;
}

// An expression that did not compile returns its stored error again instead of walking a missing
// tree. Otherwise each call reads the bindings in force at that moment.
Result Expression::evaluate() const {
  Result r;
  if (!ok()) {
    r.error = error_;
    r.message = message_;
    return r;
  }
  try {
    r.value = Evaluator(text_).eval(*root_);
  } catch (const Fail& f) {
    r.error = f.code;
    r.message = f.message;
  } catch (const std::exception& x) {
    r.error = kBadExpression;
    r.message = std::string("evaluation failed: ") + x.what();
  } catch (...) {
    r.error = kBadExpression;
    r.message = "evaluation failed";
  }
  return r;
}

// Parses the text on every call; to test many rows, compile once and call evaluate() on the
// result.
Result evaluate(std::string_view text) { return Expression::compile(text).evaluate(); }

}  // namespace tav::expr
