// The one-page printed layouts: the reception tag (Form11), the by-product commercial document (Form6),
// the weighbridge ticket (Form38), the washing certificate (Form13) and the container label (Form45).
// Each is a long-lived object created at start-up and never shown as a window; screens write the text of
// its fields by name, show or hide them, and print it directly (with a copies count) or preview it.
// Texts written stay until the next screen writes them.
#pragma once

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "printing/printer.h"

class QLabel;

namespace vp::print {

// The site's postal address as the layouts print it (site.ini [site] address).
QString siteAddress();

class Layout : public QWidget {
  Q_OBJECT
 public:
  // The text of a field; an unknown field name throws vp::Error naming it.
  void setField(const QString& name, const QString& text);
  QString field(const QString& name) const;
  // Fields that do not apply are hidden (a hidden field prints nothing).
  void setFieldVisible(const QString& name, bool visible);
  bool fieldVisible(const QString& name) const;
  bool hasField(const QString& name) const;
  QStringList fieldNames() const;

  // The printer dialog setting of the layout (screens may switch it off).
  bool printDialog() const { return printDialog_; }
  void setPrintDialog(bool on) { printDialog_ = on; }

  // Sets the printer's copies, prints the page on the default printer without a dialog, and sets the
  // copies back to 1. False (after a message) when it could not print.
  bool printDirect(int copies = 1, QWidget* parent = nullptr);
  // Prints with the layout's dialog setting and the printer's current copies count.
  bool print(QWidget* parent = nullptr);
  // The prepared page in the preview window (full screen where the layout says so), printable from there.
  bool preview(QWidget* parent = nullptr);
  // The page as a PDF file. Throws vp::FileError.
  void renderPdf(const QString& path) const;
  // The page as an image (tests, screenshots).
  QImage renderImage(int dpi = 100) const;

  // The page itself, painted on A4 in millimetres.
  virtual void paintPage(QPainter& p) const = 0;

  // The document's Hungarian title: its print job and PDF file are named after it.
  QString documentTitle() const { return documentTitle_.isEmpty() ? objectName() : documentTitle_; }

 protected:
  explicit Layout(const QString& formName, QWidget* parent = nullptr);
  QLabel* addField(const QString& name, const QString& initial = {});
  QString text(const QString& name) const;  // "" for a hidden field
  bool previewFullScreen_ = false;
  bool printDialog_ = false;
  double leftMarginMm_ = 0;
  QString documentTitle_;

 private:
  QMap<QString, QLabel*> fields_;
};

// The live-animal acceptance tag ("Élőállat átvételi BÁRCA"), filled by delivery registration.
class Form11 : public Layout {
  Q_OBJECT
 public:
  static Form11& instance();
  void paintPage(QPainter& p) const override;
  // Field names.
  static constexpr const char* Bervagas = "RLLabelBervagas";        // "BÉRVÁGÁS" or hidden / empty
  static constexpr const char* Leiras = "RLLabelLeiras";            // animal description ("Jelleg:")
  static constexpr const char* Kod = "RLLabelKod";                  // supplier code
  static constexpr const char* Nev = "RLLabelNev";                  // supplier name
  static constexpr const char* Cim = "RLLabelCim";                  // supplier locality
  static constexpr const char* Integrator = "RLLabelIntegrator";
  static constexpr const char* SorszamFelirat = "RLLabelSorszamFelirat";  // "Sorszám:" or "INTRA.EU."
  static constexpr const char* Sorszam = "RLLabelSorszam";
  static constexpr const char* OrvosiFelirat = "RLLabelOrvosiFelirat";    // "Orvosi igazolás:" (hidden for foreign)
  static constexpr const char* Orvosi = "RLLabelOrvosi";                  // certificate number (hidden for foreign)
  static constexpr const char* Erkezes = "RLLabelErkezes";          // "<date> nap"
  static constexpr const char* Ora = "RLLabelOra";                  // "<hour> óra"
  static constexpr const char* Darab = "RLLabelDarab";
  static constexpr const char* Box = "RLLabelBox";
  static constexpr const char* Rendszam = "RLLabelRendszam";        // lorry / trailer
 private:
  Form11();
};

// The commercial document of by-products (Annex 3 of decree 45/2012 VM).
class Form6 : public Layout {
  Q_OBJECT
 public:
  static Form6& instance();
  void paintPage(QPainter& p) const override;
  static constexpr const char* Datum = "RLLabelDatum";              // 1. removal date
  static constexpr const char* Megnevezes = "RLLabelMegnevezes";    // 2.
  static constexpr const char* Kategoria = "RLLabelKategoria";      // 3. category
  static constexpr const char* Pont = "RLLabelPont";                // 3. point ("b)", "e)")
  static constexpr const char* Allatfaj = "RLLabelAllatfaj";        // 4.
  static constexpr const char* Mennyiseg = "RLLabelMennyiseg";      // 5. quantity + " " + unit
  static constexpr const char* AtadoNev = "RLLabelAtadoNev";        // 6.
  static constexpr const char* AtadoCim = "RLLabelAtadoCim";        // 6. next line
  static constexpr const char* Tenyeszetkod = "RLLabelTenyeszetkod";  // 6.1.
  static constexpr const char* Szallito = "RLLabelSzallito";        // 7.
  static constexpr const char* SzallitoNyilv = "RLLabelSzallitoNyilv";  // 7.1.
  static constexpr const char* Rendszam = "RLLabelRendszam";        // 7.2.
  static constexpr const char* Atvevo = "RLLabelAtvevo";            // 8.
  static constexpr const char* AtvevoNyilv = "RLLabelAtvevoNyilv";  // 8.1.
  // The restricted-area notice: two lines in a frame, shown only when both lines are visible.
  static constexpr const char* Korlatozas1 = "RLLabelKorlatozas1";
  static constexpr const char* Korlatozas2 = "RLLabelKorlatozas2";
  static constexpr const char* Ev = "RLLabelEv";                    // date line numbers, no leading zeros
  static constexpr const char* Honap = "RLLabelHonap";
  static constexpr const char* Nap = "RLLabelNap";
  // The two restricted-area lines as printed.
  static QString restrictedLine1();
  static QString restrictedLine2();
  // Shows and fills, or empties and hides, the restricted-area notice.
  void setRestricted(bool on);
 private:
  Form6();
};

// The weighbridge ticket ("MÉRLEGJEGY").
class Form38 : public Layout {
  Q_OBJECT
 public:
  static Form38& instance();
  void paintPage(QPainter& p) const override;
  static constexpr const char* Cegnev = "RLLabelCegnev";            // consignor name
  static constexpr const char* Cim = "RLLabelCim";                  // consignor address
  static constexpr const char* Tenyeszetkod = "RLLabelTenyeszetkod";
  static constexpr const char* SzallitoCim = "RLLabelSzallitoCim";  // haulier
  static constexpr const char* SzallitoNyilv = "RLLabelSzallitoNyilv";
  static constexpr const char* AtvevoCim = "RLLabelAtvevoCim";      // consignee address
  static constexpr const char* AtvevoNyilv = "RLLabelAtvevoNyilv";
  static constexpr const char* Rendszam = "RLLabelRendszam";
  static constexpr const char* Bejovo = "RLLabelBejovo";            // arrival weight + " " + unit
  static constexpr const char* Mennyiseg = "RLLabelMennyiseg";      // quantity + " " + unit
  static constexpr const char* Kimeno = "RLLabelKimeno";            // departure weight + " " + unit
  static constexpr const char* Ev = "RLLabelEv";
  static constexpr const char* Honap = "RLLabelHonap";
  static constexpr const char* Nap = "RLLabelNap";
 private:
  Form38();
};

// The vehicle washing certificate in four languages.
class Form13 : public Layout {
  Q_OBJECT
 public:
  static Form13& instance();
  void paintPage(QPainter& p) const override;
  // Plates fields: RLLabel17 (Hungarian), RLLabel24 (English), RLLabel34 (Italian), RLLabel45 (Polish);
  // licence fields: RLLabel19, RLLabel27, RLLabel36, RLLabel47; the date field: RLLabel41.
  static QStringList platesFields() { return {"RLLabel17", "RLLabel24", "RLLabel34", "RLLabel45"}; }
  static QStringList licenceFields() { return {"RLLabel19", "RLLabel27", "RLLabel36", "RLLabel47"}; }
  static constexpr const char* Datum = "RLLabel41";
 private:
  Form13();
};

// The container label with its QR code.
class Form45 : public Layout {
  Q_OBJECT
 public:
  static Form45& instance();
  void paintPage(QPainter& p) const override;
  static constexpr const char* Tartalom = "RLLabelTartalom";
  static constexpr const char* Kezdes = "RLLabelKezdes";            // issue date
  static constexpr const char* Lezaras = "RLLabelLezaras";          // closing date
  static constexpr const char* Eltarthato = "RLLabelEltarthato";    // use-by date
  static constexpr const char* Napok = "RLMemo1";                   // fill days, one line
  static constexpr const char* Sorszam = "RLLabelSorszam";
  static constexpr const char* Mennyiseg = "RLLabelMennyiseg";
  // The QR picture (RLImage1), loaded from a file (the program folder's QRcode.bmp). Throws vp::FileError.
  void loadPicture(const QString& file);
  void clearPicture() { picture_ = QImage(); }
  const QImage& picture() const { return picture_; }
 private:
  Form45();
  QImage picture_;
};

// A QR code (error correction level H) as a black-on-white image, `module` pixels per module and a
// four-module quiet zone. Throws vp::Error when the text cannot be encoded.
QImage qrImage(const QString& text, int module = 8);
// The same saved as a BMP file (e.g. programFile("QRcode.bmp")). Throws vp::FileError.
void saveQrBitmap(const QString& text, const QString& path, int module = 8);

}  // namespace vp::print
