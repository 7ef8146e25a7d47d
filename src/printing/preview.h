// The preview window of printed documents: the pages one under the other, zoom, find, print through the
// print dialog, save as PDF (the prepared report is kept as a PDF file). Modal; closing it leaves the
// calling screen as it was.
#pragma once

#include <QDialog>
#include <QList>
#include <QRectF>
#include <memory>

#include "printing/printer.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace vp::print {

class PreviewWindow : public QDialog {
  Q_OBJECT
 public:
  // The window keeps the document while it is open.
  PreviewWindow(std::shared_ptr<const Document> doc, QWidget* parent = nullptr);

  double zoom() const { return zoom_; }
  void setZoom(double factor);  // 1.0 = real size
  // Finds the next place of the text after the last one found; false when there is none.
  bool findNext(const QString& text);
  int currentFindPage() const { return findPage_; }
  // Prints through the print dialog (or the PDF folder), saves as PDF through the save dialog.
  void printDocument();
  void saveAsPdf();
  int pageCount() const;

 private:
  void rebuild();
  void refreshZoomBox();
  std::shared_ptr<const Document> doc_;
  double zoom_ = 1.0;
  QComboBox* zoomBox_ = nullptr;
  QLineEdit* findEdit_ = nullptr;
  QLabel* status_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* pagesHost_ = nullptr;
  QVBoxLayout* pagesLayout_ = nullptr;
  QList<QLabel*> pageLabels_;
  QString findText_;
  int findPage_ = -1;
  int findHit_ = -1;
  QRectF findRect_;
};

// Shows the document in a modal preview window (maximized / full screen when asked). Where no one can see a
// window (the offscreen platform of tests and batch runs) the pages go to a new PDF file in the PDF folder
// of site.ini instead (nothing when none is set) and the call returns at once.
void showPreview(std::shared_ptr<const Document> doc, bool maximized, QWidget* parent = nullptr, bool fullScreen = false);
// The PDF file the last preview was written to in that case (else empty).
QString lastPreviewPdf();

// Who shows previews instead of a window (tests); an empty one brings back the window.
using PreviewHook = std::function<void(const Document& doc, bool maximized)>;
void setPreviewHook(PreviewHook hook);

}  // namespace vp::print
