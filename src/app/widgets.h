// Building blocks every screen shares: captioned fields, radio groups, the banner across a screen's top,
// buttons, grids of a list, the frame of a fixed dialog, red emphasis and the checks of typed numbers.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>

class QGridLayout;
class QTableView;

namespace vp {

// A group of radio buttons with an item index, like a radio group of the classic toolkit: the group
// box carries the name, the buttons are its items (named <name>Item0, <name>Item1, …).
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& name, const QString& caption, const QStringList& items, Qt::Orientation orientation,
             QWidget* parent = nullptr);
  int itemIndex() const;
  // -1 clears the selection.
  void setItemIndex(int index);
  QRadioButton* item(int index) const;
  int count() const;

 signals:
  // An item became selected (by the user or the program); choosing the selected item again is silent.
  void selected(int index);

 private:
  QButtonGroup* buttons_;
};

// The caption label of a field: a QLabel named <field>Label, whose buddy is the field.
QLabel* fieldLabel(QWidget* field, const QString& caption, QWidget* parent);
// The caption of a field built with fieldLabel or makeLabeledEdit.
QString captionOf(QWidget* field);
QLabel* labelOf(QWidget* field);

// A line edit named `name`.
QLineEdit* lineEdit(const QString& name, QWidget* parent);
// Upper-cases whatever is typed into the edit (or the editable combo's edit), keeping the cursor.
void forceUpperCase(QLineEdit* edit);

// The bold banner panel across the top of a screen, a label named `name` (found by setBanner through it).
// pointSize 0: one and a half times the screen's font.
QLabel* makeBanner(QWidget* parent, const QString& name, const QString& text, int pointSize = 0);
inline QLabel* bannerPanel(const QString& name, const QString& text, QWidget* parent, int pointSize = 16) {
  return makeBanner(parent, name, text, pointSize);
}

// A caption and its edit box ("labeled edit"): the edit carries the object name, the caption is its buddy
// and is named <name>Label. A read-only box takes the focus only when clicked.
struct LabeledEdit {
  QLabel* label = nullptr;
  QLineEdit* edit = nullptr;
};
LabeledEdit makeLabeledEdit(QWidget* parent, const QString& name, const QString& caption, bool readOnly = false);
// Puts a labeled edit into a grid layout row: caption in `col` (right-aligned), edit in `col + 1`.
void addRow(QGridLayout* grid, int row, const LabeledEdit& le, int col = 0);

// A hidden holder of a value the screen keeps for later.
QLineEdit* makeHolder(QWidget* parent, const QString& name);

// A push button with a standard icon that never acts as the dialog's default button (Enter in a field
// does not press it). SP_CustomBase: no icon.
// The style's standard icon, read once per style and kept: the style reads its picture files anew on every
// call, which made up a third of building a screen with a few buttons.
QIcon standardIcon(QStyle::StandardPixmap which, const QWidget* widget = nullptr);

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text,
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase);

// Caption, stay-on-top and a fixed size, centred on the screen. The size is capped by the screen's
// available area, so that the dialog fits a small office screen (its grids give up height).
void finishDialog(QDialog* dialog, const QString& caption, const QSize& size);

// A grid of a list: read-only, whole-row selection, alternating rows, bold titles.
QTableView* makeGrid(QWidget* parent, const QString& name);

// Red text (labels, boxes and buttons that warn or show totals), bold on request.
void makeRed(QWidget* w, bool bold = false);

// The text with blanks and control characters removed at both ends.
QString trimControls(const QString& text);

// A whole number typed into the named field; throws InputError with a message that names the field when
// the text is not one.
int fieldNumber(const QString& caption, const QString& text);

}  // namespace vp
