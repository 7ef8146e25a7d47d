// The by-product partners of the declaration screen: five by-product names, each with its category,
// the point of Article 10 printed beside it, and the plants that take it. The names, categories and points
// are fixed here; the plants' identities are installation data read from site.ini, one numbered section per
// name ([byproduct1] … [byproduct5]), with made-up defaults.
#pragma once

#include <QString>
#include <QVector>

namespace vp::byproducts {

struct Partner {
  QString name;              // exactly as in the pick list, blanks included
  QString category;          // "2", "3", "3/A"
  QString point;             // "b)" or "e)"
  bool ownHaulier = false;   // the company itself carries the load (haulier registration emptied)
  QString haulierNumber;     // the haulier's registration number (when another firm carries it)
  QString consignee;         // the consignee's name and address
  QString consigneeNumber;   // the consignee's approval number
};

// The five partners, in table order, with site.ini read now.
QVector<Partner> partners();
// The partner whose name equals `name` exactly (blanks included); nullptr when none does.
const Partner* findPartner(const QVector<Partner>& list, const QString& name);

// The usual by-product processor's head office: the haulier pre-set on the screen ([byproducts] haulier).
QString defaultHaulier();
// The company, the site's postal address ([site] address) and its holding code.
QString companyName();
QString siteAddress();
QString holdingCode();

}  // namespace vp::byproducts
