// The installation's settings: config.ini (the database address and the update channel), site.ini (the
// other installation settings) and secrets.ini (passwords), in the program folder or, for an installed
// program, in /etc/vezerlopult; and the places of the program's other files.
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

// Where the program finds and writes its files. The program looks beside itself first: a program folder
// (VEZERLOPULT_PROGRAM_DIR, or config.ini or templates/ beside the executable: the build tree, scripts/run)
// holds everything, as it always has. Otherwise, when the executable stands in <prefix>/bin of an
// installation (the Debian package: /usr/bin), the installation's places are used:
//   settings (config.ini, site.ini, secrets.ini)  /etc/vezerlopult/            (<prefix>/etc/vezerlopult/ unless
//                                                                              the prefix is a .../usr)
//   templates, default pick lists                 <prefix>/share/vezerlopult/
//   shared run-time files of the workstation      /var/lib/vezerlopult/        (the pick lists the screens extend,
//                                                                              the messenger name)
//   per-user run-time files                       $XDG_DATA_HOME/vezerlopult/  (QRcode.bmp, a relative PDF folder)
//   per-user downloads                            $XDG_CACHE_HOME/vezerlopult/ (the Update folder)
struct Places {
  bool installed = false;  // false: a program folder
  QString settingsDir, dataDir, sharedDir, userDir, cacheDir;  // each ends with "/"
};
// The places of this run (worked out on every call: tests change VEZERLOPULT_PROGRAM_DIR and HOME).
Places places();
// The same for an executable in `exeDir` (what places() uses with the running executable's folder).
Places placesFor(const QString& exeDir);

// config.ini, site.ini or secrets.ini of this installation.
QString settingsFile(const QString& name);
// A file shipped with the program: "templates/<file>".
QString dataFile(const QString& name);
// The pick-list file to read: the workstation's own copy (which the plant's IT or a screen may have extended)
// when there is one, else the copy shipped with the program.
QString pickListFile(const QString& name, const Places& where = places());
// Where a changed pick list is written (shared by everyone at the workstation).
QString pickListWriteFile(const QString& name, const Places& where = places());
// The file that keeps the workstation's messenger name ([CHAT] username): config.ini in a program folder,
// the shared workstation.ini in an installation (its /etc files are not the users' to write).
QString messengerNameFile(const Places& where = places());
// The container label's QR picture (QRcode.bmp), written at every container closing; its folder exists.
QString qrCodeBitmapPath();
// A per-user run-time file or folder (e.g. a relative [print] pdf_dir); an absolute path stays as it is.
QString userFile(const QString& name);
// The local Update folder (ends with "/"), where the start-up check downloads the update files.
QString updateFolder();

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

// Fails with Error when the file can be read by others, written by group or others, or read by a group other
// than the installation's "vezerlopult" group (secrets.ini in /etc/vezerlopult is root:vezerlopult 0640).
void checkPrivateFile(const QString& path);

}  // namespace vp
