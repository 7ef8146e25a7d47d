/*
 * Edits ini files without losing their layout, decides which folders hold settings, data and user
 * files, and assembles the database parameters. Settings::current loads config.ini and site.ini
 * once, through settingsFile and places(), which yields either one folder for everything or a
 * split installation layout. dbParams then lets environment variables override the loaded values,
 * and secret opens secrets.ini only when asked. places() is worked out anew on each call, whereas
 * loaded settings change only with reload.
 */
#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include "db/errors.h"

namespace vp {

// Replaces the current content. Each line keeps its full text beside the parsed section, key and
// value, so comments and blank lines survive a save. If the file can't be opened the list stays
// empty, but the path is kept, so save() can still create the file.
bool IniFile::load(const QString& path) {
  path_ = path;
  lines_.clear();
  bom_ = false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = f.readAll();
  // One byte order mark opens the file (Notepad writes it) and is written back; any further U+FEFF is the
  // first line's own text, so it must not be eaten here as a second mark.
  bom_ = bytes.startsWith("\xEF\xBB\xBF");
  if (bom_) bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
  const QString text = utf8.decode(bytes);
  QString section;
  const QStringList raw = text.split(u'\n');
  for (int i = 0; i < raw.size(); ++i) {
    QString t = raw[i];
    if (t.endsWith(u'\r')) t.chop(1);
    // Text ending in a newline splits into one extra empty piece: "a\nb\n" gives three. Keeping it
    // would add a blank line on every load and save.
    if (i == raw.size() - 1 && t.isEmpty()) break;
    Line line{t, section, {}, {}};
    const QString s = t.trimmed();
    if (s.startsWith(u'[') && s.endsWith(u']')) {
      section = s.mid(1, s.size() - 2).trimmed();
      // The header line counts as part of its own section, which lets setValue find a section that
      // has no keys yet.
      line.section = section;
    } else if (!s.startsWith(u';') && !s.startsWith(u'#')) {
      const int eq = t.indexOf(u'=');
      // Splits at the first "=", so "x = a=b" gives key "x" and value "a=b". A line without "=",
      // or starting with it, keeps an empty key, which the lookups skip.
      if (eq > 0) {
        line.key = t.left(eq).trimmed();
        line.value = t.mid(eq + 1).trimmed();
      }
    }
    lines_.push_back(line);
  }
  return true;
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed write leaves
// the old file intact. Every line ends in CRLF, whichever ending it was read with.
bool IniFile::save() const {
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray out;
  if (bom_) out += "\xEF\xBB\xBF";
  for (const Line& l : lines_) out += l.text.toUtf8() + "\r\n";
  f.write(out);
  return f.commit();
}

// Section and key ignore case, and the first of several duplicates wins, the same one setValue
// changes. The fallback serves only a missing key, not one present without a value.
QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
  for (const Line& l : lines_) {
    if (!l.key.isEmpty() && l.section.compare(section, Qt::CaseInsensitive) == 0 &&
        l.key.compare(key, Qt::CaseInsensitive) == 0)
      return l.value;
  }
  return fallback;
}

bool IniFile::contains(const QString& section, const QString& key) const {
  for (const Line& l : lines_)
    if (!l.key.isEmpty() && l.section.compare(section, Qt::CaseInsensitive) == 0 &&
        l.key.compare(key, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QStringList IniFile::keys(const QString& section) const {
  QStringList out;
  for (const Line& l : lines_)
    if (!l.key.isEmpty() && l.section.compare(section, Qt::CaseInsensitive) == 0) out << l.key;
  return out;
}

// Changes the lines in memory only; save() writes them. An existing key keeps its place and
// spelling, but loses any spaces around "=". A new key goes after the section's last non-blank
// line: with "[a]", "x=1", a blank line and "[b]", adding y to a inserts at index 2, so the blank
// line still separates the sections.
void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
  int lastInSection = -1;
  bool sectionSeen = false;
  for (int i = 0; i < int(lines_.size()); ++i) {
    Line& l = lines_[i];
    if (l.section.compare(section, Qt::CaseInsensitive) != 0) continue;
    sectionSeen = true;
    if (!l.text.trimmed().isEmpty()) lastInSection = i;
    if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) {
      l.value = value;
      l.text = l.key + u'=' + value;
      return;
    }
  }
  Line nl{key + u'=' + value, section, key, value};
  if (!sectionSeen) {
    // A new section is set off by one blank line, unless the file is empty or already ends in one.
    if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty()) lines_.push_back(Line{{}, lines_.back().section, {}, {}});
    lines_.push_back(Line{u'[' + section + u']', section, {}, {}});
    lines_.push_back(nl);
  } else {
    lines_.insert(lines_.begin() + lastInSection + 1, nl);
  }
}

// All values stay text here, the port included; dbParams converts it and reports a bad one.
Config Config::read(const QString& path) {
  const IniFile ini(path);
  Config c;
  c.sql_host = ini.value(QStringLiteral("db"), QStringLiteral("sql_host"));
  c.sql_port = ini.value(QStringLiteral("db"), QStringLiteral("sql_port"));
  c.sql_db = ini.value(QStringLiteral("db"), QStringLiteral("sql_db"));
  c.sql_lib = ini.value(QStringLiteral("db"), QStringLiteral("sql_lib"));
  c.update_host = ini.value(QStringLiteral("update"), QStringLiteral("host"));
  c.appver = ini.value(QStringLiteral("update"), QStringLiteral("appver"));
  c.appsetup = ini.value(QStringLiteral("update"), QStringLiteral("appsetup"));
  c.platform = ini.value(QStringLiteral("OS"), QStringLiteral("platform"));
  c.chat_username = ini.value(QStringLiteral("CHAT"), QStringLiteral("username"));
  return c;
}

// The environment variable replaces the executable's folder. The trailing slash is guaranteed
// because callers append file names directly.
QString programDir() {
  const QByteArray env = qgetenv("VEZERLOPULT_PROGRAM_DIR");
  QString dir = env.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(env);
  if (!dir.endsWith(u'/')) dir += u'/';
  return dir;
}

QString programFile(const QString& name) { return programDir() + name; }

namespace {
QString withSlash(QString dir) {
  if (!dir.endsWith(u'/')) dir += u'/';
  return dir;
}
Places folderPlaces(const QString& dir) {
  const QString d = withSlash(dir);
  return Places{false, d, d, d, d, d};
}
}  // namespace

Places placesFor(const QString& exeDir) {
  const QDir exe(exeDir);
  // Beside itself first: a program folder keeps everything, as it always has.
  if (exe.exists(QStringLiteral("config.ini")) || exe.exists(QStringLiteral("templates"))) return folderPlaces(exeDir);
  const QString prefix = QDir::cleanPath(exe.absolutePath() + QStringLiteral("/.."));
  const QString data = prefix + QStringLiteral("/share/vezerlopult/");
  // Only a folder named "bin" with a templates folder under ../share/vezerlopult counts as an
  // installation; otherwise the program's own folder serves for everything.
  if (QDir(exe.absolutePath()).dirName() != u"bin" || !QFileInfo(data + QStringLiteral("templates")).isDir())
    return folderPlaces(exeDir);
  // The file-system hierarchy's rule: the settings and state of a .../usr installation are beside that usr
  // (/usr → /etc, /var), those of any other prefix (/usr/local, /opt/x) under the prefix itself.
  const QString base = prefix.endsWith(QStringLiteral("/usr")) ? prefix.chopped(4) : prefix;
  Places p;
  p.installed = true;
  // For /usr/bin the base is empty, giving /etc/vezerlopult/ and /var/lib/vezerlopult/; for
  // /usr/local/bin it is /usr/local, giving /usr/local/etc/vezerlopult/.
  p.settingsDir = base + QStringLiteral("/etc/vezerlopult/");
  p.dataDir = data;
  p.sharedDir = base + QStringLiteral("/var/lib/vezerlopult/");
  p.userDir = withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + QStringLiteral("vezerlopult/");
  p.cacheDir = withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)) + QStringLiteral("vezerlopult/");
  return p;
}

// A program folder set by the environment always means the one-folder layout, even if it looks
// like an installation.
Places places() {
  if (qEnvironmentVariableIsSet("VEZERLOPULT_PROGRAM_DIR") && !qEnvironmentVariableIsEmpty("VEZERLOPULT_PROGRAM_DIR"))
    return folderPlaces(programDir());
  return placesFor(programDir());
}

QString settingsFile(const QString& name) { return places().settingsDir + name; }

QString dataFile(const QString& name) { return places().dataDir + name; }

// In an installation, a list saved to the shared folder by way of pickListWriteFile hides the
// supplied one under picklists/. In the one-folder layout reading and writing use the same file.
QString pickListFile(const QString& name, const Places& p) {
  if (!p.installed) return p.dataDir + name;
  const QString own = p.sharedDir + name;
  return QFileInfo::exists(own) ? own : p.dataDir + QStringLiteral("picklists/") + name;
}

QString pickListWriteFile(const QString& name, const Places& where) { return where.sharedDir + name; }

QString messengerNameFile(const Places& p) {
  return p.installed ? p.sharedDir + QStringLiteral("workstation.ini") : p.settingsDir + QStringLiteral("config.ini");
}

// An absolute path is returned unchanged; only relative names are placed in the user's folder.
QString userFile(const QString& name) {
  if (!QDir::isRelativePath(name)) return name;
  return places().userDir + name;
}

// Creates the folder first, because a new user's data folder may not exist yet.
QString qrCodeBitmapPath() {
  const QString dir = places().userDir;
  QDir().mkpath(dir);
  return dir + QStringLiteral("QRcode.bmp");
}

QString updateFolder() {
  const Places p = places();
  return (p.installed ? p.cacheDir : p.dataDir) + QStringLiteral("Update/");
}

// The object is created on first use and never deleted, so references to it stay valid; reload
// refreshes it in place.
Settings& Settings::current() {
  static Settings* s = [] {
    auto* n = new Settings;
    n->reload();
    return n;
  }();
  return *s;
}

void Settings::reload() {
  config = Config::read(settingsFile(QStringLiteral("config.ini")));
  // An installation keeps the messenger name in its own file, so that value replaces the one just
  // read from config.ini.
  if (places().installed)
    config.chat_username = IniFile(messengerNameFile()).value(QStringLiteral("CHAT"), QStringLiteral("username"));
  site = IniFile(settingsFile(QStringLiteral("site.ini")));
  secretsPath_ = settingsFile(QStringLiteral("secrets.ini"));
}

void checkPrivateFile(const QString& path) {
  const QFileInfo fi(path);
  if (!fi.exists()) return;
  const auto perms = fi.permissions();
  // Group read is the installation's way (root:vezerlopult 0640): only the program's own group may read.
  const bool groupReadAllowed = fi.group() == u"vezerlopult";
  // With mode 0640 the file passes only if its group is vezerlopult; 0660 or 0644 is refused
  // whatever the group. A file that does not exist was let through above.
  if ((perms & (QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)) ||
      ((perms & QFileDevice::ReadGroup) && !groupReadAllowed)) {
    throw Error(QStringLiteral("A jelszavakat tartalmazó „%1” fájlt más felhasználók is olvashatják; "
                               "a program nem használja. Állítsa a jogosultságát 600-ra (chmod 600).")
                    .arg(path),
                QStringLiteral("%1 is readable by group or others").arg(path));
  }
}

// The key "db_password" is looked up first as VEZERLOPULT_DB_PASSWORD; if that variable is set,
// the file is neither checked nor read. Without variable and file the result is empty rather than
// an error. The file is read again on each call, so an edited password takes effect without
// reload.
QString Settings::secret(const QString& key) const {
  const QByteArray envName = "VEZERLOPULT_" + key.toUpper().toLatin1();
  if (qEnvironmentVariableIsSet(envName.constData())) return qEnvironmentVariable(envName.constData());
  if (!QFileInfo::exists(secretsPath_)) return {};
  checkPrivateFile(secretsPath_);
  if (!QFileInfo(secretsPath_).isReadable()) {
    // The installation's secrets.ini is for root and the vezerlopult group only.
    throw Error(QStringLiteral("A jelszavakat tartalmazó „%1” fájl ennek a felhasználónak nem olvasható. A programot a "
                               "vezerlopult csoport tagjai futtathatják (a rendszergazda: adduser FELHASZNÁLÓ "
                               "vezerlopult, utána újra be kell jelentkezni).")
                    .arg(secretsPath_),
                QStringLiteral("%1 is not readable").arg(secretsPath_));
  }
  return IniFile(secretsPath_).value(QStringLiteral("secrets"), key);
}

DbParams Settings::dbParams() const {
  DbParams p;
  auto env = [](const char* name, const QString& fallback) {
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : fallback;
  };
  p.host = env("VEZERLOPULT_DB_HOST", config.sql_host);
  const QString port = env("VEZERLOPULT_DB_PORT", config.sql_port);
  bool ok = false;
  p.port = port.trimmed().toInt(&ok);
  // A missing or non-numeric port stops here with an InputError, before the password is looked up.
  if (!ok) {
    throw InputError(QStringLiteral("A config.ini [db] sql_port értéke („%1”) nem érvényes portszám.").arg(port),
                     QStringLiteral("\"%1\" is an invalid integer").arg(port));
  }
  p.database = env("VEZERLOPULT_DB_NAME", config.sql_db);
  p.user = env("VEZERLOPULT_DB_USER", site.value(QStringLiteral("db"), QStringLiteral("user")));
  p.password = secret(QStringLiteral("db_password"));
  // toInt gives 0 for a missing or non-numeric value, so only a positive number replaces the
  // default timeout in DbParams.
  const int ct = site.value(QStringLiteral("db"), QStringLiteral("connect_timeout")).toInt();
  if (ct > 0) p.connectTimeout = ct;
  const int rt = site.value(QStringLiteral("db"), QStringLiteral("read_timeout")).toInt();
  if (rt > 0) p.readTimeout = rt;
  return p;
}

}  // namespace vp
