// libFuzzer target: the expression parser and evaluator of report texts. Build with
//   bash src/printing/fuzz.sh
#include <QString>

#include "db/errors.h"
#include "printing/expr.h"

namespace {
class Ctx : public vp::print::expr::Context {
 public:
  // Gives the evaluator both text and numbers: a one-letter name returns itself, while an empty or
  // three-letter name returns its length.
  QVariant name(const QString& n) override { return n.size() % 3 ? QVariant(n) : QVariant(n.size()); }
  QVariant field(const QString&, const QString& f) override {
    // Lets the input itself choose the error path, since the entry point catches vp::Error.
    if (f.startsWith(u'x')) throw vp::Error(QStringLiteral("nincs mező"));
    return 42.5;
  }
  QVariant aggregate(const QString&, const vp::print::expr::NodeP& arg) override {
    // The argument is evaluated against this same context, so nested names, fields and aggregates
    // come back here.
    return arg ? vp::print::expr::eval(*arg, *this) : QVariant(0);
  }
  void warn(const QString&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  Ctx ctx;
  try {
    // The first vp::Error ends the whole input, leaving its later segments unevaluated.
    for (const auto& s : vp::print::expr::parseText(text)) {
      if (s.expr) {
        const QVariant v = vp::print::expr::eval(*s.expr, ctx);
        vp::print::expr::formatValue(v, s.format);
      }
    }
  } catch (const vp::Error&) {
  }
  return 0;
}
