// Errors raised by the program's own code: a Hungarian summary for the user and a technical detail
// that the error dialog shows behind its "Részletek" button.
#pragma once

#include <QString>
#include <stdexcept>

namespace vp {

class Error : public std::runtime_error {
 public:
  explicit Error(const QString& summary, const QString& detail = {})
      : std::runtime_error(summary.toStdString()), summary_(summary), detail_(detail) {}
  const QString& summary() const { return summary_; }
  const QString& detail() const { return detail_; }

 private:
  QString summary_;
  QString detail_;
};

// A statement the database refused, or a connection that could not be made.
class DbError : public Error {
 public:
  DbError(const QString& summary, const QString& detail, const QString& nativeCode = {})
      : Error(summary, detail), nativeCode_(nativeCode) {}
  const QString& nativeCode() const { return nativeCode_; }

 private:
  QString nativeCode_;
};

// The client library's and the server's codes for a connection that is gone: the server has gone away
// (2006), the connection was lost during a query (2013, 2055), the session was killed (1927) or
// dropped for inactivity (4031).
bool isConnectionLostCode(const QString& nativeCode);
// What the user is told when a statement was refused because the connection was lost.
QString connectionLostText();

// A value typed by the user that is not what the command needs (a number, a date).
class InputError : public Error {
 public:
  using Error::Error;
};

// A file that cannot be read or written.
class FileError : public Error {
 public:
  using Error::Error;
};

// Whole-number conversion of a typed text, blanks around it ignored. Throws InputError naming the text.
int toInt(const QString& text);
// The same, but the empty text gives the fallback instead of an error.
int toIntOr(const QString& text, int fallback);

}  // namespace vp
