// Opening the screen that owns a record of the trace tree, on that record, through the screen registry.
#pragma once

#include <QString>

class QWidget;

namespace vp::trace {

struct Node;

// What a double-click on the node opens: the screen's form name and how it is positioned.
struct OwnerTarget {
  QString form;    // empty: the node has no owning screen
  QString button;  // the ribbon button that opens that screen (its visibility is the user's right to it)
  QString note;    // where the screen cannot stand on the record itself: what it shows instead
};
OwnerTarget ownerOf(const Node& n);

// Opens the owner of the node, positioned on its record, and shows it modally until it is closed. Returns
// the note for the user ("" when the screen stands on the record). Refuses (vp::Error) a screen the
// user's level does not show on the ribbon, and a node without an owner.
QString openOwner(const Node& n, QWidget* opener);

// Whether the ribbon offers the button to the logged-in user (true where there is no ribbon at all).
bool ribbonOffers(const QString& button);

}  // namespace vp::trace
