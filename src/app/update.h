// Program update: the version file, installer and news fetched from the update server into the
// local Update folder at start-up, the Ed25519 check of the installer, and the update screen Form52.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "app/settings.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vp {

// The update files on the server and their local copies in the Update folder (updateFolder()). A program
// folder's installer is appsetup_platform.exe, started as it is; an installed program's is the Debian package
// appsetup_platform.deb, installed by the system's package manager (installUpdatePackage).
struct UpdateFiles {
  QString folder;  // program folder + "Update/", or the user's cache folder + "Update/" when installed
  bool package = false;  // the installer is a .deb
  QString versionFile, installerFile, newsFile, signatureFile;
  QString versionUrl, installerUrl, newsUrl, signatureUrl;
  static UpdateFiles fromConfig(const Config& c);
  static UpdateFiles fromConfig(const Config& c, const Places& where);
};

// A version written as a decimal number with "." ("12.5", "13"); nothing for anything else.
std::optional<double> parseVersion(const QString& text);
// Whether the offered version is a higher decimal number than the running one; an unreadable
// version on either side is never newer.
bool isNewerVersion(const QString& offered, const QString& running);
// The value of `uver` in section `update` of a version file; empty when missing or unreadable.
QString readOfferedVersion(const QString& versionFile);

struct UpdateCheck {
  QString offered;               // uver as read (may be empty)
  bool newer = false;            // a newer version is announced
  bool installerFetched = false;
  bool signatureFetched = false;
  bool newsFetched = false;
};
// The start-up check: the old local files are removed, the version file is fetched again and, when it
// offers a newer version, the installer, its signature and the news file. An unreachable server or an
// unreadable version means "no update". Creates the Update folder when it is missing.
UpdateCheck runStartupUpdateCheck(const QString& runningVersion, const Config& config);
// What the login asks: whether the local version file (as fetched at start-up) offers a newer version.
// Reads config.ini again for the version file's name.
bool updateWaiting(const QString& runningVersion);

// Ed25519 keys and signatures of the installer.
struct UpdateKeyPair {
  QByteArray privatePem;  // PKCS#8 PEM
  QByteArray publicKey;   // the raw 32 bytes
};
UpdateKeyPair generateUpdateKey();
// The 64-byte signature of data; throws Error when the key cannot be read.
QByteArray signUpdate(const QByteArray& privatePem, const QByteArray& data);
bool verifyUpdate(const QByteArray& publicKey, const QByteArray& data, const QByteArray& signature);
// The public key of site.ini ([update] public_key, base64); empty when not set or malformed.
QByteArray configuredUpdateKey();
// Checks the installer against its signature file (raw 64 bytes or base64) and the public key.
// Throws Error with a Hungarian message naming what is wrong.
void verifyInstaller(const QString& installerFile, const QString& signatureFile, const QByteArray& publicKey);
// Checks the installer as verifyInstaller does and writes exactly the bytes it checked (and the signature
// beside them, as <copy>.sig) into a new folder that only this user may open; returns the copy's path. The file started is then the file checked, even
// when the one in the Update folder is replaced in between. Throws as verifyInstaller.
QString verifiedInstallerCopy(const QString& installerFile, const QString& signatureFile, const QByteArray& publicKey);

// Installs a checked Debian package (a verifiedInstallerCopy, with its .sig beside it) through the system's
// privilege prompt: `pkexec <admin> update-install <package>`, where vezerlopult-admin checks the signature
// again as root on a copy of its own before apt-get installs it. When pkexec is missing, or the prompt is
// refused or cannot be shown, tells the user in Hungarian the command to run. True when the package was
// installed.
bool installUpdatePackage(const QString& verifiedPackage, const QString& adminProgram, QWidget* parent);
// The command a user runs by hand to install the checked package.
QString manualInstallCommand(const QString& verifiedPackage, const QString& adminProgram);

// The update screen: the installed and the offered version, the news, and the installer's start.
class Form52 : public QDialog {
  Q_OBJECT
 public:
  explicit Form52(QWidget* parent = nullptr);
  // Reads the local update files again (done at creation).
  void FormCreate();
  // What ends the program after the installer has started (tests replace it).
  void setTerminate(std::function<void()> f) { terminate_ = std::move(f); }

 public slots:
  void BitBtn1Click();

 private:
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QPlainTextEdit* Memo1;
  QPushButton* BitBtn1;
  QString installer_;
  QString signature_;
  bool package_ = false;
  std::function<void()> terminate_;
};

}  // namespace vp
