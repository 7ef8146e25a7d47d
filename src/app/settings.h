// The installation's settings: config.ini (the database address and the update channel), site.ini (the
// other installation settings) and secrets.ini (passwords), all in the program folder.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "db/connection.h"

namespace vp {

// A Windows-style INI file: [section], key=value lines, UTF-8. A missing key or section is the
// empty text. Writing keeps the other lines of the file as they were.
class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(const QString& path) { load(path); }
  bool load(const QString& path);  // false when the file is missing or unreadable (the file stays empty)
  bool save() const;               // writes beside, then renames
  QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
  void setValue(const QString& section, const QString& key, const QString& value);
  bool contains(const QString& section, const QString& key) const;
  QStringList keys(const QString& section) const;
  const QString& path() const { return path_; }

 private:
  struct Line {
    QString text;     // the line as read
    QString section;  // the section the line stands in
    QString key;      // empty for sections, comments and blank lines
    QString value;
  };
  QString path_;
  bool bom_ = false;  // the file opened with a UTF-8 byte order mark
  std::vector<Line> lines_;
};

// The keys of config.ini, read at start-up in this order.
struct Config {
  QString sql_host, sql_port, sql_db, sql_lib;
  QString update_host, appver, appsetup;
  QString platform;
  QString chat_username;

  static Config read(const QString& path);
};

// The program folder: where the executable, config.ini, templates/ and the pick lists are.
// VEZERLOPULT_PROGRAM_DIR points it elsewhere (tests and the local run).
QString programDir();
// programDir() + name
QString programFile(const QString& name);

class Settings {
 public:
  // The settings of this run, read from the program folder on first use.
  static Settings& current();
  // Reads the three files again (tests change them).
  void reload();

  Config config;   // config.ini as read at start-up
  IniFile site;    // site.ini

  // A secret: the environment variable VEZERLOPULT_<KEY> when set, else [secrets] key of secrets.ini.
  // Throws Error when secrets.ini is readable by group or others.
  QString secret(const QString& key) const;

  // The database account and address: config.ini and site.ini, the environment variables
  // VEZERLOPULT_DB_HOST, _PORT, _NAME, _USER and _PASSWORD overriding them. Throws InputError when the
  // port is not a number.
  DbParams dbParams() const;

 private:
  QString secretsPath_;
};

// Fails with Error when the file can be read by group or others.
void checkPrivateFile(const QString& path);

}  // namespace vp
