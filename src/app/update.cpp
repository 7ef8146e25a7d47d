/*
 * Fetches a program update from the configured server at start-up, decides whether it is newer,
 * and lets the user install it only after its Ed25519 signature has been checked. Data passes from
 * one step to the next through files in the Update folder: runStartupUpdateCheck fills the folder,
 * and updateWaiting and Form52 later read the same paths back through UpdateFiles::fromConfig. The
 * download flags are only a report, because the signature is checked when the user presses the
 * install button. What is then started or handed to the package manager is a private copy of the
 * checked bytes, and the program ends once the installer has started or the package is installed.
 */
#include "app/update.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "app/http.h"
#include "app/messages.h"
#include "app/version.h"
#include "db/errors.h"

namespace vp {

UpdateFiles UpdateFiles::fromConfig(const Config& c) { return fromConfig(c, places()); }

// Derives every local path and URL from the settings, so that the fetching and the reading side
// agree on the names. For an installed program with appsetup "setup" and platform "x" the
// installer is "setup_x.deb" and its signature "setup_x.deb.sig"; from a program folder it would
// be "setup_x.exe". The parts are joined without a separator, so update_host and the two folders
// must bring their own trailing slash.
UpdateFiles UpdateFiles::fromConfig(const Config& c, const Places& where) {
  UpdateFiles f;
  f.folder = (where.installed ? where.cacheDir : where.dataDir) + QStringLiteral("Update/");
  f.package = where.installed;
  const QString installer = c.appsetup + u'_' + c.platform + (f.package ? QStringLiteral(".deb") : QStringLiteral(".exe"));
  f.versionFile = f.folder + c.appver;
  f.installerFile = f.folder + installer;
  f.newsFile = f.folder + QStringLiteral("whatsnew.txt");
  f.signatureFile = f.installerFile + QStringLiteral(".sig");
  f.versionUrl = c.update_host + c.appver;
  f.installerUrl = c.update_host + installer;
  f.newsUrl = c.update_host + QStringLiteral("whatsnew.txt");
  f.signatureUrl = f.installerUrl + QStringLiteral(".sig");
  return f;
}

std::optional<double> parseVersion(const QString& text) {
  static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
  const QString t = text.trimmed();
  if (!decimal.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  // The C locale keeps "." as the decimal sign whatever the user's language settings are.
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok) return std::nullopt;
  return v;
}

bool isNewerVersion(const QString& offered, const QString& running) {
  const auto o = parseVersion(offered);
  const auto r = parseVersion(running);
  // The comparison is numeric, not part by part: 12.6 is newer than 12.5, but "12.10" equals 12.1
  // and so is older than 12.5. Equal versions are not newer.
  return o && r && *o > *r;
}

QString readOfferedVersion(const QString& versionFile) {
  // With an empty appver the path is the Update folder itself; the isFile test turns that, like a
  // missing file, into an empty version, which isNewerVersion never accepts.
  if (versionFile.isEmpty() || !QFileInfo(versionFile).isFile()) return {};
  return IniFile(versionFile).value(QStringLiteral("update"), QStringLiteral("uver")).trimmed();
}

namespace {
// The update server is on the plant's network: a short time-out keeps an unreachable server from
// holding up the start.
constexpr int kUpdateTimeoutMs = 5000;

// Saves the body under file on a 1xx/2xx answer; the status (0 when nothing answered).
int fetch(const QString& url, const QString& file) {
  const HttpResult r = httpGet(QUrl(url), kUpdateTimeoutMs);
  // A refused answer leaves the local file untouched and gives its status back, so the caller can
  // tell a server that answered from one that did not.
  if (!r.ok) return r.status;
  // QSaveFile writes to a temporary file and renames it in commit, so a broken write never leaves
  // half a file under the final name. A failed write also makes commit fail, which is why the
  // result of write needs no test of its own.
  QSaveFile f(file);
  // A local file that cannot be opened or committed also counts as 0, which ends the attempts in
  // runStartupUpdateCheck just as an unreachable server does.
  if (!f.open(QIODevice::WriteOnly)) return 0;
  f.write(r.body);
  return f.commit() ? r.status : 0;
}
bool fetched(const QString& url, const QString& file) {
  const int status = fetch(url, file);
  // fetch also returns the status of failed answers, so the range has to be tested here: 200 is a
  // success, 404 and 0 are not.
  return status >= 100 && status <= 299;
}
}  // namespace

UpdateCheck runStartupUpdateCheck(const QString& runningVersion, const Config& config) {
  UpdateCheck r;
  // Leaves before the folder is created or anything in it is removed, with every flag false.
  if (config.update_host.isEmpty() || config.appver.isEmpty()) return r;  // no update channel configured
  const UpdateFiles f = UpdateFiles::fromConfig(config);
  QDir().mkpath(f.folder);
  // The previous run's files go first, so that an installer withdrawn from the server is not offered again.
  for (const QString& old : {f.versionFile, f.installerFile, f.signatureFile, f.newsFile}) QFile::remove(old);
  // A second attempt when the server answered but the file did not arrive; none when nothing answers.
  for (int attempt = 0; attempt < 2 && !QFileInfo::exists(f.versionFile); ++attempt)
    if (fetch(f.versionUrl, f.versionFile) == 0) break;
  // When the version file did not arrive, the offered version is empty, newer stays false and none
  // of the larger files is requested.
  r.offered = readOfferedVersion(f.versionFile);
  r.newer = isNewerVersion(r.offered, runningVersion);
  if (r.newer) {
    // The three downloads are independent: one that fails only leaves its flag false. A missing
    // installer or signature is reported to the user later, by verifiedInstallerBytes.
    r.installerFetched = fetched(f.installerUrl, f.installerFile);
    r.signatureFetched = fetched(f.signatureUrl, f.signatureFile);
    r.newsFetched = fetched(f.newsUrl, f.newsFile);
  }
  return r;
}

bool updateWaiting(const QString& runningVersion) {
  // The settings are read afresh, and only the local version file is consulted, so this makes no
  // network request. It depends on runStartupUpdateCheck having run before.
  const Config c = Config::read(settingsFile(QStringLiteral("config.ini")));
  if (c.appver.isEmpty()) return false;
  return isNewerVersion(readOfferedVersion(UpdateFiles::fromConfig(c).versionFile), runningVersion);
}

// --- Ed25519 -------------------------------------------------------------------------------------

namespace {
// These deleters let unique_ptr release the OpenSSL objects on every way out, including the throws
// below. The OpenSSL free functions accept null.
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct MdFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
}  // namespace

UpdateKeyPair generateUpdateKey() {
  std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
  EVP_PKEY* raw = nullptr;
  // The tests run left to right, so keygen is reached only with an initialised context; raw stays
  // null until keygen fills it.
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0 || EVP_PKEY_keygen(ctx.get(), &raw) <= 0)
    throw Error(QStringLiteral("Nem sikerült kulcsot készíteni."), QStringLiteral("EVP_PKEY_keygen failed"));
  // From here the key is owned and is freed even when writing the PEM throws.
  Pkey key(raw);
  UpdateKeyPair kp;
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  // No cipher and no passphrase are given, so the PEM is written unencrypted; signUpdate likewise
  // reads it without a passphrase.
  if (!PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
    throw Error(QStringLiteral("Nem sikerült kulcsot készíteni."), QStringLiteral("PEM_write_bio_PrivateKey failed"));
  char* data = nullptr;
  // data points into the BIO's own memory. The QByteArray built from it makes a deep copy, so the
  // PEM outlives the BIO.
  const long n = BIO_get_mem_data(bio.get(), &data);
  kp.privatePem = QByteArray(data, int(n));
  // len goes in as the room available and comes back as the bytes written, 32 for Ed25519.
  size_t len = 32;
  kp.publicKey.resize(32);
  EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(kp.publicKey.data()), &len);
  kp.publicKey.resize(int(len));
  return kp;
}

QByteArray signUpdate(const QByteArray& privatePem, const QByteArray& data) {
  // The BIO reads privatePem in place without copying it, so the array must stay alive until the
  // key has been parsed.
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(privatePem.constData(), int(privatePem.size())));
  Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  // Text that is not a PEM key gives null. A readable key of another type, such as RSA, is refused
  // too, since verifyUpdate builds only Ed25519 keys.
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
    throw Error(QStringLiteral("Az aláíró kulcs nem olvasható (Ed25519 PEM kulcs kell)."));
  std::unique_ptr<EVP_MD_CTX, MdFree> md(EVP_MD_CTX_new());
  QByteArray sig(64, '\0');
  size_t len = size_t(sig.size());
  // The digest argument is null because Ed25519 does its own hashing. It also works only in one
  // call over the whole data; the Update/Final calls of OpenSSL are not available for it.
  if (EVP_DigestSignInit(md.get(), nullptr, nullptr, nullptr, key.get()) <= 0 ||
      EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                     reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) <= 0)
    throw Error(QStringLiteral("Az aláírás nem sikerült."), QStringLiteral("EVP_DigestSign failed"));
  sig.resize(int(len));
  return sig;
}

bool verifyUpdate(const QByteArray& publicKey, const QByteArray& data, const QByteArray& signature) {
  // The lengths come first because OpenSSL is handed bare pointers: a shorter key would be read
  // past its end.
  if (publicKey.size() != 32 || signature.size() != 64) return false;
  Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                       reinterpret_cast<const unsigned char*>(publicKey.constData()), 32));
  if (!key) return false;
  std::unique_ptr<EVP_MD_CTX, MdFree> md(EVP_MD_CTX_new());
  if (EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, key.get()) <= 0) return false;
  // Only 1 means a valid signature. A mismatch gives 0 and an error may give a negative number,
  // which would count as true without the comparison.
  return EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                          size_t(data.size())) == 1;
}

QByteArray configuredUpdateKey() {
  const QByteArray text =
      Settings::current().site.value(QStringLiteral("update"), QStringLiteral("public_key")).trimmed().toLatin1();
  // Decoding stops at the first character that is not base64 instead of skipping it, so a mistyped
  // key counts as not set. 32 bytes take 44 characters with padding. An empty setting decodes to
  // nothing and fails the size test.
  const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  return decoded && decoded.decoded.size() == 32 ? decoded.decoded : QByteArray();
}

namespace {
// The installer's bytes, read once, after their signature has been checked.
QByteArray verifiedInstallerBytes(const QString& installerFile, const QString& signatureFile,
                                  const QByteArray& publicKey) {
  QFile installer(installerFile);
  if (!installer.open(QIODevice::ReadOnly))
    throw FileError(QStringLiteral("A telepítő nem található, ezért nem indítható el."), installerFile);
  // This is where the empty array from configuredUpdateKey ends up: without a key the installer is
  // refused, and the message says that the key is not set rather than that the signature is bad.
  if (publicKey.size() != 32)
    throw Error(QStringLiteral("A frissítés ellenőrző kulcsa nincs beállítva, ezért a telepítő nem indítható el."),
                QStringLiteral("site.ini: [update] public_key"));
  QFile sigFile(signatureFile);
  if (!sigFile.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("A telepítő aláírása hiányzik, ezért a telepítő nem indítható el."), signatureFile);
  // A signature takes 64 bytes raw or 88 characters in base64, so the limit is ample and keeps a
  // wrong, huge file out of memory.
  QByteArray sig = sigFile.read(4096);
  // Exactly 64 bytes are taken as the raw form, anything else as base64, with a closing line break
  // trimmed first. Text that does not decode to 64 bytes is refused by the length test in
  // verifyUpdate.
  if (sig.size() != 64) sig = QByteArray::fromBase64(sig.trimmed());
  // The file is read once into memory, and the bytes verified are the bytes returned. Reading it
  // again after the check would let a file replaced in between slip through.
  const QByteArray bytes = installer.readAll();
  if (!verifyUpdate(publicKey, bytes, sig))
    throw Error(QStringLiteral("A telepítő aláírása hibás: a fájl sérült vagy nem a gyártótól származik, ezért nem "
                               "indítható el."),
                installerFile);
  return bytes;
}
}  // namespace

void verifyInstaller(const QString& installerFile, const QString& signatureFile, const QByteArray& publicKey) {
  // The bytes are dropped: a return without an exception is the whole result.
  verifiedInstallerBytes(installerFile, signatureFile, publicKey);
}

QString verifiedInstallerCopy(const QString& installerFile, const QString& signatureFile, const QByteArray& publicKey) {
  const QByteArray bytes = verifiedInstallerBytes(installerFile, signatureFile, publicKey);
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vezerlopult-setup-XXXXXX"));  // created 0700
  if (!folder.isValid())
    throw FileError(QStringLiteral("A telepítő nem indítható el: nem hozható létre ideiglenes mappa."),
                    folder.errorString());
  // The file keeps its name and so its .deb or .exe ending.
  const QString copy = folder.filePath(QFileInfo(installerFile).fileName());
  QFile out(copy);
  // NewOnly refuses a file that already exists. The size comparison catches a short write, and
  // flush brings out errors such as a full disk, which could otherwise surface only in close.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() || !out.flush())
    throw FileError(QStringLiteral("A telepítő nem indítható el: nem írható az ideiglenes mappába."),
                    copy + QStringLiteral(": ") + out.errorString());
  out.close();
  // Owner rights only, with execution allowed because Form52 starts an .exe copy directly.
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The signature goes beside the copy: whoever installs the copy (vezerlopult-admin update-install, as
  // root) checks it once more.
  QFile sigIn(signatureFile);
  // The signature is passed on in the form it was found, raw or base64.
  QFile sigOut(copy + QStringLiteral(".sig"));
  if (!sigIn.open(QIODevice::ReadOnly) || !sigOut.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
      sigOut.write(sigIn.read(4096)) < 0 || !sigOut.flush())
    throw FileError(QStringLiteral("A telepítő nem indítható el: nem írható az ideiglenes mappába."), sigOut.fileName());
  // This comes last on purpose: until here every throw lets the destructor remove the folder and
  // what is in it. From now on the folder stays, also after the program has ended.
  folder.setAutoRemove(false);  // the installer runs from it after this program has ended
  return copy;
}

// --- Installing a Debian package ------------------------------------------------------------------

QString manualInstallCommand(const QString& verifiedPackage, const QString& adminProgram) {
  return QStringLiteral("sudo ") + adminProgram + QStringLiteral(" update-install ") + verifiedPackage;
}

bool installUpdatePackage(const QString& verifiedPackage, const QString& adminProgram, QWidget* parent) {
  // Prepared up front because several outcomes share it: no pkexec, no admin program, a failed
  // start, a crash and a refused prompt all end with the command to run by hand.
  const QString byHand =
      QStringLiteral("A frissítés telepítéséhez rendszergazdai jogosultság kell. Kérje meg a rendszergazdát, hogy "
                     "futtassa ezt a parancsot (a csomag aláírását a parancs újra ellenőrzi):\n\n") +
      manualInstallCommand(verifiedPackage, adminProgram) +
      QStringLiteral("\n\nA telepítés után indítsa újra a programot.");
  const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
  if (pkexec.isEmpty() || !QFileInfo(adminProgram).isExecutable()) {
    msg::warning(byHand, parent, QStringLiteral("Frissítés"));
    return false;
  }
  QProcess p;
  // Error output is merged into the normal output, so the failure message below can show both in
  // the order they were written.
  p.setProcessChannelMode(QProcess::MergedChannels);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  p.start(pkexec, {adminProgram, QStringLiteral("update-install"), verifiedPackage});
  const bool started = p.waitForStarted(10000);
  // The privilege prompt and the package manager take as long as they take; nothing else runs meanwhile.
  if (started) p.waitForFinished(-1);
  QGuiApplication::restoreOverrideCursor();
  const QString output = QString::fromLocal8Bit(p.readAll()).trimmed();
  // A process that never started has no meaningful exit status, so started is tested first; a
  // crash is handled like a failed start.
  if (!started || p.exitStatus() != QProcess::NormalExit) {
    msg::warning(byHand, parent, QStringLiteral("Frissítés"));
    return false;
  }
  switch (p.exitCode()) {
    case 0:
      msg::info(QStringLiteral("A frissítés települt. A program most kilép; indítsa el újra."), parent,
                QStringLiteral("Frissítés"));
      return true;
    case 126:  // the prompt was dismissed
    case 127:  // not authorised, or no prompt could be shown
      msg::warning(byHand, parent, QStringLiteral("Frissítés"));
      return false;
    default:
      // Only the last 1500 characters are shown, which keeps the message box usable and the end of
      // a long log in view.
      msg::warning(QStringLiteral("A frissítés telepítése nem sikerült; a program a régi verzióval fut tovább.\n\n") +
                       output.right(1500),
                   parent, QStringLiteral("Frissítés"));
      return false;
  }
}

// --- Form52 --------------------------------------------------------------------------------------

Form52::Form52(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form52"));
  setWindowTitle(QStringLiteral("Frissítés..."));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(471, 477);
  setModal(false);

  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(16, 14, 16, 14);
  top->setSpacing(10);

  auto* head = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon(QStringLiteral(":/icons/update.svg")).pixmap(56, 56));
  head->addWidget(icon, 0, Qt::AlignTop);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  auto* title = new QLabel(QStringLiteral("Új programverzió érhető el"), this);
  title->setObjectName(QStringLiteral("TitleLabel"));
  QFont tf = title->font();
  tf.setPointSizeF(tf.pointSizeF() * 1.3);
  tf.setBold(true);
  title->setFont(tf);
  grid->addWidget(title, 0, 0, 1, 3);
  // The numbers are placeholders until FormCreate fills them in.
  Label1 = new QLabel(QStringLiteral("Telepített verzió: "), this);
  Label3 = new QLabel(QStringLiteral("0"), this);
  Label5 = new QLabel(QStringLiteral("0"), this);
  Label2 = new QLabel(QStringLiteral("Új verzió: "), this);
  Label4 = new QLabel(QStringLiteral("1"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3->setObjectName(QStringLiteral("Label3"));
  Label4->setObjectName(QStringLiteral("Label4"));
  Label5->setObjectName(QStringLiteral("Label5"));
  QFont bold = Label3->font();
  bold.setBold(true);
  Label3->setFont(bold);
  Label4->setFont(bold);
  Label4->setStyleSheet(QStringLiteral("color: #1d7a32;"));
  Label5->setStyleSheet(QStringLiteral("color: #666;"));
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(Label3, 1, 1);
  grid->addWidget(Label5, 1, 2);
  grid->addWidget(Label2, 2, 0);
  grid->addWidget(Label4, 2, 1);
  grid->setColumnStretch(2, 1);
  head->addLayout(grid, 1);
  top->addLayout(head);

  auto* box = new QGroupBox(QStringLiteral("Újdonságok "), this);
  box->setObjectName(QStringLiteral("GroupBox1"));
  auto* bl = new QVBoxLayout(box);
  Memo1 = new QPlainTextEdit(box);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  bl->addWidget(Memo1);
  top->addWidget(box, 1);

  BitBtn1 = new QPushButton(QIcon(QStringLiteral(":/icons/install.svg")), QStringLiteral("Telepítés indítása"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setMinimumHeight(36);
  BitBtn1->setIconSize(QSize(22, 22));
  BitBtn1->setAutoDefault(false);  // only a click starts the installer, never a stray Enter
  top->addWidget(BitBtn1);
  // BitBtn1Click can still throw when the installer does not start, and Qt does not support
  // exceptions leaving a slot, so the call goes through guarded.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn1Click(); }); });

  // Set before anyone can click; setTerminate may replace it, and an empty function means that the
  // program goes on running.
  terminate_ = [] { QCoreApplication::exit(0); };
  FormCreate();
}

// Needs the widgets built by the constructor. The paths are kept for the click, so the button
// works on the files this screen was filled from.
void Form52::FormCreate() {
  const Config c = Config::read(settingsFile(QStringLiteral("config.ini")));
  const UpdateFiles f = UpdateFiles::fromConfig(c);
  installer_ = f.installerFile;
  signature_ = f.signatureFile;
  package_ = f.package;
  Memo1->clear();
  QFile news(f.newsFile);
  // When appver is empty or the news file cannot be opened, the memo stays empty and the labels
  // keep the text they had.
  if (!c.appver.isEmpty() && news.open(QIODevice::ReadOnly)) {
    Memo1->setPlainText(QString::fromUtf8(news.readAll()));
    Label3->setText(programVersion());
    Label5->setText(buildLabel());
    Label4->setText(readOfferedVersion(f.versionFile));
  }
}

void Form52::BitBtn1Click() {
  QString checked;
  try {
    // The check is made at the click, not when the screen opens, so it covers the file as it is
    // now. A refusal is shown and the screen stays open for another try.
    checked = verifiedInstallerCopy(installer_, signature_, configuredUpdateKey());
  } catch (const Error& e) {
    msg::warning(e.summary(), this, QStringLiteral("Frissítés"));
    return;
  }
  if (package_) {
    const QString admin = QCoreApplication::applicationDirPath() + QStringLiteral("/vezerlopult-admin");
    // The program ends only when the package was really installed; after a refusal or a failure it
    // goes on with the running version. The admin program is expected beside this one.
    if (installUpdatePackage(checked, admin, this) && terminate_) terminate_();
    return;
  }
  // Detached, so that the installer outlives this program. It runs the checked copy, but with the
  // Update folder as its working directory.
  if (!QProcess::startDetached(checked, {}, QFileInfo(installer_).absolutePath()))
    throw FileError(QStringLiteral("A telepítő nem indítható el."), installer_);
  if (terminate_) terminate_();
}

}  // namespace vp
