// The expression language of report texts: "[...]" parts of a text are evaluated against the bound
// dataset, the screen's variables and the engine's built-ins.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace vp::print::expr {

struct Node;
using NodeP = std::shared_ptr<const Node>;

struct Node {
  enum Kind { Number, String, Name, Field, Call, Unary, Binary } kind = String;
  QVariant value;   // Number, String
  QString name;     // Name, Field (field name), Call (function, upper case), Unary/Binary (operator)
  QString prefix;   // Field: the dataset prefix
  QList<NodeP> args;
};

// Where names, fields and aggregates get their values.
class Context {
 public:
  virtual ~Context() = default;
  virtual QVariant name(const QString& name) = 0;                         // built-ins, variables, bare fields
  virtual QVariant field(const QString& prefix, const QString& name) = 0;  // may throw vp::Error
  virtual QVariant aggregate(const QString& fn, const NodeP& arg) = 0;    // SUM, COUNT, MIN, MAX, AVG
  virtual void warn(const QString& text) = 0;
};

// A syntax error (the text and the position).
struct SyntaxError {
  QString message;
  int position = 0;
};

// Parses one expression. Throws SyntaxError.
NodeP parse(const QString& text);
// Evaluates it. Throws vp::Error from the context (a missing field).
QVariant eval(const Node& node, Context& ctx);

// A text with its "[...]" parts.
struct Segment {
  QString literal;  // text as is (when expr is empty and source is empty)
  QString source;   // the expression's text
  NodeP expr;       // null when it did not parse (then `source` is looked up as a name)
  QString format;   // an inline format ("#N0.00"), without the blank before it
};
QList<Segment> parseText(const QString& text);
bool usesTotalPages(const QString& text);

// Values to text.
double toNumber(const QVariant& v, bool* ok = nullptr);
bool isNumeric(const QVariant& v);
QString toText(const QVariant& v);
// An inline or template format applied to a value: "#N0.00", "#N#,##0.00", "#Ddd.mm.yyyy", "#B…".
QString formatValue(const QVariant& v, const QString& format);

}  // namespace vp::print::expr
