// vezerlopult-admin update-keygen / update-sign: the Ed25519 key that signs the installers, and the
// signature file (installer name + ".sig") published beside each installer on the update server.
#include <QFile>
#include <QFileInfo>
#include <QMap>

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
}

}  // namespace vp::admin
