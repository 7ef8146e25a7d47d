/*
 * Cuts a report text into literal pieces and bracketed expressions, parses the expressions into
 * trees and works out their values. parseText finds the outer brackets, splits off an inline
 * format and hands the rest to parse, whose recursive descent builds Node trees or throws
 * SyntaxError. eval then walks a tree and asks the Context for names, fields and aggregates, so
 * one tree can be evaluated again as the context's data change. formatValue turns a value into
 * text by a pattern such as the one split off by parseText. Values are QVariants throughout; an
 * invalid one stands for "no value" and becomes empty text.
 */
#include "printing/expr.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "app/dates.h"
#include "app/numbers.h"

namespace vp::print::expr {

namespace {

// Bounds the parser's recursion, so deeply nested input ends in a SyntaxError instead of using up
// the stack.
constexpr int kMaxDepth = 100;

// The index of the "]" that closes the "[" at `open`, with nesting and quotes; -1 when none.
int closingBracket(const QString& s, int open) {
  // The "[" at `open` itself raises the depth to 1, so the "]" that brings it back to 0 is its
  // partner: "[a[b]]" from 0 gives 5.
  int depth = 0;
  QChar quote;
  for (int i = open; i < s.size(); ++i) {
    const QChar c = s[i];
    // Brackets inside quotes do not count. A doubled quote closes and at once reopens the quoting,
    // so it needs no case of its own; an unclosed quote swallows the rest and the result is -1.
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"') quote = c;
    else if (c == u'[') ++depth;
    else if (c == u']' && --depth == 0) return i;
  }
  return -1;
}

// One method for each level of precedence, from the loosest (orExpr) to the tightest (primary),
// each calling the next: "1 + 2 * 3" becomes a "+" whose right side is the "*". The parser keeps a
// reference to the text, which must outlive it.
class Parser {
 public:
  explicit Parser(const QString& s) : s_(s) {}

  NodeP parseAll() {
    NodeP n = orExpr();
    skip();
    // Without this check "a b" would pass as just "a". The bracket branch of primary also relies
    // on the failure to recognise names that contain blanks.
    if (pos_ < s_.size()) fail(QStringLiteral("váratlan karakter: %1").arg(s_[pos_]));
    return n;
  }

 private:
  [[noreturn]] void fail(const QString& m) { throw SyntaxError{m, pos_}; }
  void skip() {
    while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
  }
  // A plain prefix test, so a caller must try a longer operator before a shorter one that begins
  // it. Blanks are skipped even when the token is not there.
  bool eat(QStringView tok) {
    skip();
    if (QStringView(s_).mid(pos_).startsWith(tok)) {
      pos_ += tok.size();
      return true;
    }
    return false;
  }
  // Matches a keyword in either case, but only as a whole word: "or" is not taken from the start
  // of "order".
  bool eatWord(QStringView w) {
    skip();
    const QStringView rest = QStringView(s_).mid(pos_);
    if (rest.size() >= w.size() && rest.left(w.size()).compare(w, Qt::CaseInsensitive) == 0 &&
        (rest.size() == w.size() || !(rest[w.size()].isLetterOrNumber() || rest[w.size()] == u'_'))) {
      pos_ += w.size();
      return true;
    }
    return false;
  }
  // Counts the nesting for as long as a call is active. When the constructor throws, the
  // destructor does not run and depth_ stays raised, which does no harm because a parser is not
  // used again after a SyntaxError.
  struct Guard {
    Parser& p;
    explicit Guard(Parser& pp) : p(pp) {
      if (++p.depth_ > kMaxDepth) p.fail(QStringLiteral("túl mélyen egymásba ágyazott kifejezés"));
    }
    ~Guard() { --p.depth_; }
  };
  // The operator's spelling is kept as the node's name and eval compares against it, so a new
  // operator needs the same string in both places.
  static NodeP binary(const QString& op, NodeP a, NodeP b) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Binary;
    n->name = op;
    n->args = {std::move(a), std::move(b)};
    return n;
  }

  NodeP orExpr() {
    // Parentheses and call arguments come back in through orExpr, so guarding here and in unary
    // covers them. One pair of parentheses costs two levels, one for each guard.
    Guard g(*this);
    NodeP a = andExpr();
    while (eatWord(u"or")) a = binary(QStringLiteral("or"), a, andExpr());
    return a;
  }
  NodeP andExpr() {
    NodeP a = comparison();
    while (eatWord(u"and")) a = binary(QStringLiteral("and"), a, comparison());
    return a;
  }
  NodeP comparison() {
    NodeP a = additive();
    // The two-character operators come first; otherwise "<=" would be read as "<" and fail on the
    // "=". Only one comparison is taken, so "a < b < c" is a syntax error without parentheses.
    for (QStringView op : {u"<>", u"<=", u">=", u"=", u"<", u">"}) {
      if (eat(op)) return binary(op.toString(), a, additive());
    }
    return a;
  }
  NodeP additive() {
    NodeP a = term();
    // The loop makes the operators group from the left: 10 - 3 - 2 is (10 - 3) - 2 = 5, where
    // recursion on the right side would give 9.
    for (;;) {
      if (eat(u"+")) a = binary(QStringLiteral("+"), a, term());
      else if (eat(u"-")) a = binary(QStringLiteral("-"), a, term());
      else return a;
    }
  }
  NodeP term() {
    NodeP a = unary();
    for (;;) {
      if (eat(u"*")) a = binary(QStringLiteral("*"), a, unary());
      else if (eat(u"/")) a = binary(QStringLiteral("/"), a, unary());
      else if (eatWord(u"mod")) a = binary(QStringLiteral("mod"), a, unary());
      else if (eatWord(u"div")) a = binary(QStringLiteral("div"), a, unary());
      else return a;
    }
  }
  NodeP unary() {
    // Signs and "not" can be repeated without any parentheses, so this recursion needs its own
    // guard. "not" binds as tightly as the minus: "not a = b" means "(not a) = b".
    Guard g(*this);
    if (eat(u"-") || eatWord(u"not")) {
      // The last character consumed tells which of the two matched. It must be read before the
      // recursive call moves pos_.
      const bool neg = s_[pos_ - 1] == u'-';
      auto n = std::make_shared<Node>();
      n->kind = Node::Unary;
      n->name = neg ? QStringLiteral("-") : QStringLiteral("not");
      n->args = {unary()};
      return n;
    }
    // A leading plus leaves no node, so it does not turn a text into a number.
    if (eat(u"+")) return unary();
    return primary();
  }
  // Expects pos_ on the opening quote and leaves it after the closing one. 'it''s' gives it's, and
  // the other kind of quote is an ordinary character inside.
  QString quoted() {
    const QChar q = s_[pos_++];
    QString out;
    while (pos_ < s_.size()) {
      const QChar c = s_[pos_++];
      if (c == q) {
        if (pos_ < s_.size() && s_[pos_] == q) {  // a doubled quote stands for itself
          out += q;
          ++pos_;
          continue;
        }
        return out;
      }
      out += c;
    }
    fail(QStringLiteral("lezáratlan idézőjel"));
  }
  static bool identChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#'; }
  NodeP primary() {
    skip();
    if (pos_ >= s_.size()) fail(QStringLiteral("hiányzó érték"));
    const QChar c = s_[pos_];
    if (c == u'(') {
      ++pos_;
      NodeP n = orExpr();
      if (!eat(u")")) fail(QStringLiteral("hiányzó )"));
      return n;
    }
    if (c == u'[') {
      const int close = closingBracket(s_, pos_);
      if (close < 0) fail(QStringLiteral("hiányzó ]"));
      const QString inner = s_.mid(pos_ + 1, close - pos_ - 1);
      Parser sub(inner);
      // The sub-parser starts from the outer depth, so that nesting by brackets counts towards the
      // same limit.
      sub.depth_ = depth_ + 1;
      if (sub.depth_ > kMaxDepth) fail(QStringLiteral("túl mélyen egymásba ágyazott kifejezés"));
      NodeP n;
      try {
        // The content is tried as an expression first and taken as a name only when that fails:
        // [unit price] is one name, but [net-price] is a subtraction.
        n = sub.parseAll();
      } catch (const SyntaxError&) {
        // A bracketed name with blanks or odd characters: looked up as a whole.
        auto nn = std::make_shared<Node>();
        nn->kind = Node::Name;
        nn->name = inner.trimmed();
        n = nn;
      }
      pos_ = close + 1;
      return n;
    }
    if (c == u'\'' || c == u'"') {
      auto n = std::make_shared<Node>();
      n->kind = Node::String;
      n->value = quoted();
      return n;
    }
    if (c.isDigit() || (c == u'.' && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit())) {
      const int start = pos_;
      while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.')) ++pos_;
      bool ok = false;
      // Digits and points are gathered first and checked as a whole, so "1.2.3" fails here. A
      // comma ends the number, which leaves it free to separate arguments.
      const double v = s_.mid(start, pos_ - start).toDouble(&ok);
      if (!ok) fail(QStringLiteral("hibás szám"));
      // A number directly followed by letters is a name (e.g. "1st"): not supported.
      if (pos_ < s_.size() && (s_[pos_].isLetter() || s_[pos_] == u'_')) fail(QStringLiteral("hibás szám"));
      auto n = std::make_shared<Node>();
      n->kind = Node::Number;
      n->value = v;
      return n;
    }
    if (identChar(c) && c != u'#') {
      const int start = pos_;
      while (pos_ < s_.size() && identChar(s_[pos_])) ++pos_;
      const QString ident = s_.mid(start, pos_ - start);
      // Dataset."field" or Dataset.field
      if (pos_ < s_.size() && s_[pos_] == u'.') {
        ++pos_;
        auto n = std::make_shared<Node>();
        n->kind = Node::Field;
        n->prefix = ident;
        if (pos_ < s_.size() && (s_[pos_] == u'"' || s_[pos_] == u'\'')) {
          n->name = quoted();
        } else {
          const int fs = pos_;
          while (pos_ < s_.size() && identChar(s_[pos_])) ++pos_;
          if (pos_ == fs) fail(QStringLiteral("hiányzó mezőnév"));
          n->name = s_.mid(fs, pos_ - fs);
        }
        return n;
      }
      // Blanks are skipped only after the test for a point: they may stand between a function's
      // name and its "(", but not before the point of a field.
      skip();
      if (pos_ < s_.size() && s_[pos_] == u'(') {
        ++pos_;
        auto n = std::make_shared<Node>();
        n->kind = Node::Call;
        // eval compares function names in upper case. An unknown name is accepted here and gets a
        // warning only when it is evaluated.
        n->name = ident.toUpper();
        skip();
        // An empty argument list has to be caught first, since orExpr would fail on the ")" of
        // "F()".
        if (!eat(u")")) {
          do {
            n->args.append(orExpr());
          } while (eat(u","));
          if (!eat(u")")) fail(QStringLiteral("hiányzó )"));
        }
        return n;
      }
      auto n = std::make_shared<Node>();
      n->kind = Node::Name;
      n->name = ident;
      return n;
    }
    fail(QStringLiteral("váratlan karakter: %1").arg(c));
  }

  const QString& s_;
  int pos_ = 0;
  int depth_ = 0;
};

// Two texts that both read as numbers are compared as numbers, so "10" is greater than "9". An
// invalid value does not read as a number, so it is compared as empty text, even against 0.
int compareValues(const QVariant& a, const QVariant& b) {
  bool okA = false, okB = false;
  const double x = toNumber(a, &okA), y = toNumber(b, &okB);
  if (okA && okB && (isNumeric(a) || isNumeric(b) || (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString))) {
    if (x < y) return -1;
    return x > y ? 1 : 0;
  }
  return QString::localeAwareCompare(toText(a), toText(b));
}

// Text that reads as a number is judged by it: "0" is false and "0,5" is true. Other text is true
// unless it is empty or one of the two words below.
bool truth(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  bool ok = false;
  const double d = toNumber(v, &ok);
  if (ok) return d != 0;
  const QString t = toText(v).trimmed().toLower();
  return !t.isEmpty() && t != u"false" && t != u"hamis";
}

QVariant number(double d) { return QVariant(d); }

}  // namespace

NodeP parse(const QString& text) { return Parser(text).parseAll(); }

// Looks at the stored type alone: the text "12" is not numeric here, although toNumber can read
// it. The "+" of eval depends on this difference.
bool isNumeric(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

double toNumber(const QVariant& v, bool* ok) {
  if (isNumeric(v)) {
    if (ok) *ok = true;
    return v.toDouble();
  }
  if (v.typeId() == QMetaType::Bool) {
    if (ok) *ok = true;
    return v.toBool() ? 1 : 0;
  }
  // Blanks and non-breaking spaces are taken as grouping, and a single comma without a point as
  // the decimal sign: "1 234,5" gives 1234.5. Text that cannot be read gives 0, so callers that
  // must tell it from a real zero have to pass `ok`.
  QString t = v.toString().trimmed();
  t.remove(u' ');
  t.remove(QChar(0xa0));
  if (t.count(u',') == 1 && !t.contains(u'.')) t.replace(u',', u'.');
  bool good = false;
  const double d = t.toDouble(&good);
  if (ok) *ok = good && std::isfinite(d);
  return good && std::isfinite(d) ? d : 0;
}

QString toText(const QVariant& v) {
  // Must come before the switch, where a null number would be shown as zero.
  if (!v.isValid() || v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return displayNumber(v.toDouble());  // the grids' rule: whole sums in full, "." decimals
    case QMetaType::QDate: return shortDate(v.toDate());
    case QMetaType::QDateTime: return shortDate(v.toDate()) + u' ' + v.toDateTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Igen") : QStringLiteral("Nem");
    default: return v.toString();
  }
}

QString formatValue(const QVariant& v, const QString& format) {
  // A format is "#", a kind letter and a pattern. Anything shorter or of an unknown kind falls
  // back to the plain text.
  if (format.size() < 2 || format[0] != u'#') return toText(v);
  const QChar kind = format[1].toUpper();
  const QString pat = format.mid(2);
  if (kind == u'N') {
    bool ok = false;
    const double d = toNumber(v, &ok);
    if (!ok) return toText(v);
    // After the point "0" is a decimal always shown, "#" one shown only when it is not a trailing zero.
    const int dot = pat.indexOf(u'.');
    // For "#N,0.0#" the pattern has two decimals, one of them required: 1234.5 is first written as
    // "1234.50", then loses its last zero and is grouped, with "1", a non-breaking space and
    // "234.5" as the result.
    int decimals = 0, required = 0;
    if (dot >= 0)
      for (int i = dot + 1; i < pat.size() && (pat[i] == u'0' || pat[i] == u'#'); ++i) {
        ++decimals;
        if (pat[i] == u'0') required = decimals;
      }
    const bool thousands = pat.contains(u',');
    // The absolute value is formatted and the sign added at the end, because the grouping counts
    // characters and would put a space after the minus of "-123".
    QString s = QString::number(std::fabs(d), 'f', decimals);
    QString intPart = s.section(u'.', 0, 0), frac = s.section(u'.', 1);
    while (frac.size() > required && frac.endsWith(u'0')) frac.chop(1);
    decimals = int(frac.size());
    if (thousands)
      for (int i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, QChar(0xa0));
    QString out = intPart;
    // "." before the decimals, as every number the program formats; the thousands are grouped only
    // where the format asks for it (",") and then with a non-breaking space, never with the point.
    if (decimals > 0) out += u'.' + frac;
    // A value that rounds to zero gets no minus: -0.004 with two decimals is "0.00".
    const bool negative = d < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? u'-' + out : out;
  }
  if (kind == u'D' || kind == u'T') {
    QDateTime dt = v.toDateTime();
    // Text that did not convert is tried by its leading date in two notations; a time after it is
    // dropped and midnight used. If neither fits, the text is returned unchanged.
    if (!dt.isValid()) {
      const QString t = v.toString().trimmed();
      QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
      if (!d.isValid()) d = QDate::fromString(t.left(11), QStringLiteral("yyyy.MM.dd."));
      if (!d.isValid()) return toText(v);
      dt = QDateTime(d, QTime(0, 0));
    }
    QString qt = pat;
    // The order matters: months go from "mm" to Qt's "MM" before minutes go from "nn" to "mm". The
    // other way round, minutes would end up as months.
    qt.replace(QStringLiteral("mm"), QStringLiteral("MM")).replace(QStringLiteral("nn"), QStringLiteral("mm"));
    return dt.toString(qt);
  }
  if (kind == u'B') {
    // The pattern is "text if true;text if false"; a part left out gives empty text.
    const QStringList parts = pat.split(u';');
    return truth(v) ? parts.value(0) : parts.value(1);
  }
  return toText(v);
}

QVariant eval(const Node& n, Context& ctx) {
  switch (n.kind) {
    case Node::Number:
    case Node::String: return n.value;
    case Node::Name: return ctx.name(n.name);
    case Node::Field: return ctx.field(n.prefix, n.name);
    case Node::Unary: {
      const QVariant a = eval(*n.args[0], ctx);
      if (n.name == u"-") return number(-toNumber(a));
      return !truth(a);
    }
    case Node::Binary: {
      const QString& op = n.name;
      // "and" and "or" come before both sides are evaluated below, so the right side is skipped,
      // with its lookups and warnings, when the left one decides.
      if (op == u"and") return truth(eval(*n.args[0], ctx)) && truth(eval(*n.args[1], ctx));
      if (op == u"or") return truth(eval(*n.args[0], ctx)) || truth(eval(*n.args[1], ctx));
      const QVariant a = eval(*n.args[0], ctx), b = eval(*n.args[1], ctx);
      if (op == u"+") {
        // Adds only when neither side is anything but a number or invalid, and at least one is
        // valid: 5 plus no value is 5, but '5' + 1 joins to "51". The other arithmetic operators
        // convert text, so '5' - 1 is 4.
        if ((isNumeric(a) || !a.isValid()) && (isNumeric(b) || !b.isValid()) && (a.isValid() || b.isValid()))
          return number(toNumber(a) + toNumber(b));
        return QVariant(toText(a) + toText(b));
      }
      if (op == u"-") return number(toNumber(a) - toNumber(b));
      if (op == u"*") return number(toNumber(a) * toNumber(b));
      if (op == u"/") {
        const double d = toNumber(b);
        return d == 0 ? QVariant() : number(toNumber(a) / d);
      }
      if (op == u"div" || op == u"mod") {
        const double d = std::trunc(toNumber(b));
        // The divisor is truncated before the test, because 0.5 becomes 0 and would divide by zero
        // as an integer. The limit keeps both sides where a double still holds whole numbers
        // exactly. Signs follow C++: -7 div 2 is -3 and -7 mod 2 is -1.
        if (d == 0 || std::fabs(d) > 9e15 || std::fabs(toNumber(a)) > 9e15) return QVariant();
        const qint64 x = qint64(std::trunc(toNumber(a))), y = qint64(d);
        return number(op == u"div" ? double(x / y) : double(x % y));
      }
      const int c = compareValues(a, b);
      if (op == u"=") return c == 0;
      if (op == u"<>") return c != 0;
      if (op == u"<") return c < 0;
      if (op == u">") return c > 0;
      if (op == u"<=") return c <= 0;
      if (op == u">=") return c >= 0;
      return QVariant();
    }
    case Node::Call: {
      const QString& f = n.name;
      if (f == u"SUM" || f == u"COUNT" || f == u"MIN" || f == u"MAX" || f == u"AVG")
        return ctx.aggregate(f, n.args.value(0));
      // Handled before the arguments are evaluated, so that only the chosen branch runs. A missing
      // third argument gives no value.
      if (f == u"IF") {
        if (n.args.size() < 2) return QVariant();
        if (truth(eval(*n.args[0], ctx))) return eval(*n.args[1], ctx);
        return n.args.size() > 2 ? eval(*n.args[2], ctx) : QVariant();
      }
      QList<QVariant> a;
      // The functions below read their arguments with value(), so a missing one acts as an invalid
      // value: empty as text and 0 as a number.
      for (const NodeP& x : n.args) a.append(eval(*x, ctx));
      if (f == u"UPPERCASE") return toText(a.value(0)).toUpper();
      if (f == u"LOWERCASE") return toText(a.value(0)).toLower();
      if (f == u"TRIM") return toText(a.value(0)).trimmed();
      if (f == u"LENGTH") return number(toText(a.value(0)).size());
      if (f == u"STR") return toText(a.value(0));
      if (f == u"COPY") {
        const QString s = toText(a.value(0));
        // Positions count from 1: COPY('abcdef', 2, 3) has from = 1 and len = 3 and gives "bcd". A
        // start outside the text or a length below 1 gives empty text.
        const qint64 from = qint64(toNumber(a.value(1))) - 1, len = qint64(toNumber(a.value(2)));
        if (from < 0 || from >= s.size() || len <= 0) return QString();
        return s.mid(from, std::min<qint64>(len, s.size()));
      }
      // The pattern comes first and the value second: FORMATFLOAT('0.00', 3) becomes the format
      // "#N0.00" and gives "3.00".
      if (f == u"FORMATFLOAT") return formatValue(a.value(1), QStringLiteral("#N") + toText(a.value(0)));
      if (f == u"FORMATDATETIME") return formatValue(a.value(1), QStringLiteral("#D") + toText(a.value(0)));
      // Halves are rounded away from zero, so 2.5 gives 3 and -2.5 gives -3, while INT below cuts
      // towards zero.
      if (f == u"ROUND") return number(std::round(toNumber(a.value(0))));
      if (f == u"INT") return number(std::trunc(toNumber(a.value(0))));
      ctx.warn(QStringLiteral("ismeretlen függvény: %1").arg(f));
      return QVariant();
    }
  }
  return QVariant();
}

QList<Segment> parseText(const QString& text) {
  QList<Segment> out;
  QString lit;
  int i = 0;
  while (i < text.size()) {
    if (text[i] != u'[') {
      lit += text[i++];
      continue;
    }
    const int close = closingBracket(text, i);
    // A "[" that is never closed is no error: it and all the text after it stay literal.
    if (close < 0) {
      lit += text.mid(i);
      break;
    }
    if (!lit.isEmpty()) {
      out.append(Segment{lit, {}, {}, {}});
      lit.clear();
    }
    QString src = text.mid(i + 1, close - i - 1);
    Segment seg;
    // An inline format: " #N0.00" at the end, outside quotes and brackets.
    {
      QChar quote;
      // src is without its outer brackets, so depth 0 is the top level of the expression. The last
      // match wins: "total #N0.00" gives fmtAt = 6, the source "total" and the format "#N0.00". A
      // "#" inside a name has no blank before it and is left alone.
      int depth = 0, fmtAt = -1;
      for (int k = 0; k < src.size(); ++k) {
        const QChar c = src[k];
        if (!quote.isNull()) {
          if (c == quote) quote = QChar();
          continue;
        }
        if (c == u'\'' || c == u'"') quote = c;
        else if (c == u'[' || c == u'(') ++depth;
        else if (c == u']' || c == u')') --depth;
        else if (depth == 0 && c == u'#' && k > 0 && src[k - 1] == u' ' && k + 1 < src.size() &&
                 QStringLiteral("NnDdTtBb").contains(src[k + 1]))
          fmtAt = k;
      }
      if (fmtAt > 0) {
        seg.format = src.mid(fmtAt).trimmed();
        src = src.left(fmtAt);
      }
    }
    seg.source = src.trimmed();
    try {
      seg.expr = parse(seg.source);
    } catch (const SyntaxError&) {
      // A syntax error does not stop the rest of the text: the segment stays in the list with a
      // null tree and its source.
      seg.expr = nullptr;
    }
    if (seg.source.isEmpty()) seg.expr = nullptr;
    out.append(seg);
    i = close + 1;
  }
  if (!lit.isEmpty()) out.append(Segment{lit, {}, {}, {}});
  return out;
}

// A plain search without parsing, so the word also counts in literal text or as part of a longer
// name.
bool usesTotalPages(const QString& text) { return text.contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive); }

}  // namespace vp::print::expr
