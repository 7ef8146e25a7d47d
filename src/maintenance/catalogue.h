// The elements of the slaughter floor plan: every device, area and office a fault can be reported on,
// with its code (stored in karbantartas.kod), its name, its place on the plan and the arrow that points
// at it from the ticket window; and the six status pictures.
#pragma once

#include <QPixmap>
#include <QString>
#include <vector>

namespace vp::maintenance {

enum class Kind { Numbered, Area, Office };
enum class Arrow { None, Left, Right, Up, Down };
enum class Picture { Working, Fault, Left, Right, Up, Down };

struct Element {
  QString code;
  QString name;        // the hint, and megnev of its tickets
  Kind kind;
  Arrow arrow;
  QString widgetName;  // the clickable widget's object name
  QString text;        // what the element shows: the code, the area's panel text, the office's caption
  int x, y;            // top-left corner on the plan picture (1000 × 640)
  bool hidden = false;
};

// The catalogue in its fixed order.
const std::vector<Element>& catalogue();
// The element of the code (compared exactly), or nullptr.
const Element* findElement(const QString& code);

// The name of the element that reports on other places ("Egyéb->").
QString otherPlacesName();

// The status picture, drawn once per run at the given size; a picture that cannot be drawn is empty.
QPixmap picture(Picture p, int size);
Picture arrowPicture(Arrow a);

}  // namespace vp::maintenance
