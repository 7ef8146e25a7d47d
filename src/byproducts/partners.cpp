/*
 * Supplies a fixed table of by-products, filling in the plants' identities at each call from
 * site.ini or, where that is blank, from built-in defaults. partners() builds the list,
 * findPartner() looks a name up in it, and the remaining functions return single texts about the
 * haulier, the company and the site.
 */
#include "byproducts/partners.h"

#include "app/settings.h"
#include "printing/layouts.h"

namespace vp::byproducts {

namespace {
struct Fixed {
  const char* name;
  const char* category;
  const char* point;
  bool ownHaulier;
  // Defaults of the installation data (made up; a plant sets its own in site.ini).
  const char* haulierNumber;
  const char* consignee;
  const char* consigneeNumber;
};
// The position of a row decides its site.ini section: the third row moved to first place would
// read byproduct1. The last two names differ only in letter-free blanks around them, and these
// must stay because findPartner compares exactly.
const Fixed kFixed[] = {
    {"sertés szőr", "2", "b)", false, "HU-ATEV-SZ-0412", "Alfa Feldolgozó Kft., 6000 Kecskemét, Ipari út 7.",
     "HU 0341 FE"},
    {"sertés kobzás", "3", "b)", false, "HU-ATEV-SZ-0412", "Béta Fehérjefeldolgozó Zrt., 2400 Dunaújváros, Gyár utca 3.",
     "HU 0752 FE"},
    {"vegyes vágóhídi melléktermék", "3/A", "e)", true, "",
     "Gamma Ártalmatlanító Kft., 5600 Békéscsaba, Telep utca 11.", "HU 1120 ÁT"},
    {"vágóhídi melléktermék", "3", "e)", true, "", "Delta Ártalmatlanító Bt., 6800 Hódmezővásárhely, Külterület 45.",
     "HU 1204 ÁT"},
    {" vágóhídi melléktermék ", "3", "e)", true, "", "Epszilon Feldolgozó Kft., 6900 Makó, Vásárhelyi út 2.",
     "HU 0933 FE"},
};

// A value made up only of blanks counts as unset and gives the fallback.
QString site(const QString& section, const QString& key, const char* fallback) {
  const QString v = Settings::current().site.value(section, key).trimmed();
  return v.isEmpty() ? QString::fromUtf8(fallback) : v;
}
}  // namespace

QVector<Partner> partners() {
  QVector<Partner> out;
  int n = 0;
  for (const Fixed& f : kFixed) {
    const QString section = QStringLiteral("byproduct%1").arg(++n);
    Partner p;
    p.name = QString::fromUtf8(f.name);
    p.category = QString::fromUtf8(f.category);
    p.point = QString::fromUtf8(f.point);
    p.ownHaulier = f.ownHaulier;
    // For an own haulier the number stays empty, even if site.ini holds one.
    if (!f.ownHaulier) p.haulierNumber = site(section, QStringLiteral("haulier_number"), f.haulierNumber);
    p.consignee = site(section, QStringLiteral("consignee"), f.consignee);
    p.consigneeNumber = site(section, QStringLiteral("consignee_number"), f.consigneeNumber);
    out.push_back(p);
  }
  return out;
}

// The result points into `list`, so it is valid only while that list lives unchanged; a temporary
// list would leave it dangling.
const Partner* findPartner(const QVector<Partner>& list, const QString& name) {
  for (const Partner& p : list)
    if (p.name == name) return &p;
  return nullptr;
}

QString defaultHaulier() {
  return site(QStringLiteral("byproducts"), QStringLiteral("haulier"),
              "Alfa Feldolgozó Kft., 6000 Kecskemét, Ipari út 7.");
}

QString companyName() { return QStringLiteral("Mirtavo Kft."); }

QString siteAddress() { return vp::print::siteAddress(); }

QString holdingCode() { return QStringLiteral("4731902"); }

}  // namespace vp::byproducts
