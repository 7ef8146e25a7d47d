// vezerlopult-admin update-keygen / update-sign / update-install: the Ed25519 key that signs the installers,
// the signature file (installer name + ".sig") published beside each installer on the update server, and the
// checked installation of a signed Debian package.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <unistd.h>

#include "app/update.h"
#include "tools/admin_commands.h"

namespace vp::admin {

namespace {

const char* kDefaultKey = "update-signing-key.pem";

int keygen(const QStringList& args, Io& io) {
  QMap<QString, QString> opt;
  QStringList pos;
  if (!parseOptions(args, {QStringLiteral("out")}, &opt, &pos, io)) return 2;
  if (!pos.isEmpty()) return 2;
  const QString out = opt.value(QStringLiteral("out"), QString::fromLatin1(kDefaultKey));
  if (QFileInfo::exists(out)) {
    io.err << "A kulcsfájl már létezik, nem írom felül: " << out << '\n';
    return 1;
  }
  const UpdateKeyPair kp = generateUpdateKey();
  QFile f(out);
  // The private key is readable by its owner only.
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    io.err << "A kulcsfájl nem írható: " << out << '\n';
    return 1;
  }
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  f.write(kp.privatePem);
  f.close();
  io.out << "Az aláíró kulcs elkészült: " << out << " (titkos, csak a kiadást készítő gépen tartsa).\n"
         << "A munkaállomások site.ini fájljába:\n\n[update]\npublic_key=" << kp.publicKey.toBase64() << '\n';
  return 0;
}

int sign(const QStringList& args, Io& io) {
  QMap<QString, QString> opt;
  QStringList pos;
  if (!parseOptions(args, {QStringLiteral("key")}, &opt, &pos, io)) return 2;
  if (pos.size() != 1) return 2;
  const QString keyFile = opt.value(QStringLiteral("key"), QString::fromLatin1(kDefaultKey));
  QFile key(keyFile);
  if (!key.open(QIODevice::ReadOnly)) {
    io.err << "Az aláíró kulcs nem olvasható: " << keyFile << '\n';
    return 1;
  }
  QFile in(pos[0]);
  if (!in.open(QIODevice::ReadOnly)) {
    io.err << "A fájl nem olvasható: " << pos[0] << '\n';
    return 1;
  }
  const QByteArray sig = signUpdate(key.readAll(), in.readAll());
  const QString out = pos[0] + QStringLiteral(".sig");
  QFile sf(out);
  if (!sf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    io.err << "Az aláírás nem írható: " << out << '\n';
    return 1;
  }
  sf.write(sig.toBase64() + '\n');
  sf.close();
  io.out << "Aláírás kész: " << out << " (tegye a telepítő mellé a frissítési szerveren).\n";
  return 0;
}

// Installs a signed Debian package of the program, as root (the update screen runs it through pkexec). The
// package and its signature are read once, checked against site.ini's key and copied into a folder only root
// may open; the package name is checked; apt-get installs that copy and keeps the plant's edited settings.
int install(const QStringList& args, Io& io) {
  QMap<QString, QString> opt;
  QStringList pos;
  if (!parseOptions(args, {}, &opt, &pos, io)) return 2;
  if (pos.size() != 1) return 2;
  if (geteuid() != 0) {
    io.err << "A frissítést rendszergazdaként kell telepíteni: sudo vezerlopult-admin update-install " << pos[0]
           << '\n';
    return 1;
  }
  const QString file = QFileInfo(pos[0]).absoluteFilePath();
  // The checked copy goes under /tmp (sticky: nobody else may rename root's folder there), never into a
  // temporary folder named by the caller's environment.
  qunsetenv("TMPDIR");
  const QString copy = verifiedInstallerCopy(file, file + QStringLiteral(".sig"), configuredUpdateKey());
  const QString folder = QFileInfo(copy).absolutePath();
  const auto cleanup = qScopeGuard([&] { QDir(folder).removeRecursively(); });
  QProcess field;
  field.start(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), copy, QStringLiteral("Package")});
  field.waitForFinished(60000);
  const QString name = QString::fromUtf8(field.readAllStandardOutput()).trimmed();
  if (field.exitCode() != 0 || name != u"vezerlopult") {
    io.err << "A fájl nem a Vezérlőpult Debian csomagja, nem telepítem: " << file << '\n';
    return 1;
  }
  io.out << "Az aláírás rendben, a csomag telepítése következik.\n";
  io.out.flush();
  QProcess apt;
  apt.setProcessChannelMode(QProcess::ForwardedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
  apt.setProcessEnvironment(env);
  // The plant's edited settings stay (a conffile the package also changed keeps the local version).
  apt.start(QStringLiteral("apt-get"),
            {QStringLiteral("install"), QStringLiteral("-y"), QStringLiteral("--no-install-recommends"),
             QStringLiteral("-o"), QStringLiteral("Dpkg::Options::=--force-confdef"), QStringLiteral("-o"),
             QStringLiteral("Dpkg::Options::=--force-confold"), copy});
  if (!apt.waitForStarted(30000)) {
    io.err << "Az apt-get nem indítható el.\n";
    return 1;
  }
  apt.waitForFinished(-1);
  if (apt.exitStatus() != QProcess::NormalExit || apt.exitCode() != 0) {
    io.err << "Az apt-get nem telepítette a csomagot (kilépési kód " << apt.exitCode() << ").\n";
    return 1;
  }
  io.out << "A frissítés települt.\n";
  return 0;
}

}  // namespace

void registerUpdateCommands() {
  addCommand(QStringLiteral("update-keygen"),
             {QStringLiteral("update-keygen [--out KEYFILE]"),
              QStringLiteral("creates the Ed25519 key that signs installers and prints the public key for site.ini"),
              keygen});
  addCommand(QStringLiteral("update-sign"),
             {QStringLiteral("update-sign FILE [--key KEYFILE]"),
              QStringLiteral("writes FILE.sig, the signature the program checks before it starts an installer"),
              sign});
  addCommand(QStringLiteral("update-install"),
             {QStringLiteral("update-install PACKAGE.deb"),
              QStringLiteral("as root: checks PACKAGE.deb against PACKAGE.deb.sig and site.ini's key, then installs it "
                             "with apt-get"),
              install});
}

}  // namespace vp::admin
