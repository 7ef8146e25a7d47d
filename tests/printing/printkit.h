// What the printing tests share: PDF text and QR read-back through poppler and zbar, the shipped
// templates copied into a temporary program folder, page images for the screenshots.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace vp::print {
class Document;
}

namespace vp::test {

// The text of a PDF file (pdftotext -layout), or the empty text with a test failure noted in `error`.
QString pdfText(const QString& pdfPath, QString* error = nullptr);
// The number of pages of a PDF file (pdfinfo).
int pdfPages(const QString& pdfPath);
// The PDF's first page as an image (pdftoppm) at `dpi`.
QImage pdfImage(const QString& pdfPath, int dpi = 150, int page = 1);
// The payloads zbarimg decodes from an image file.
QStringList decodeQr(const QString& imagePath);
// The repository's templates folder.
QString sourceTemplates();
// Copies the repository's templates into <programDir>/templates.
bool installTemplates(const QString& programDir);
// The PDF's text in content order with every blank and line break taken out: a value broken over the
// lines of its own box reads whole in it.
QString pdfTextJoined(const QString& pdfPath);
// The first place where a word of a PDF runs into another word of its line or out of the page, as
// "„a” runs into „b”"; empty when there is none.
QString pdfOverlap(const QString& pdfPath);
// Saves the first page of a PDF as build/screenshots/<name>.png when screenshots are asked for.
void pdfScreenshot(const QString& pdfPath, const QString& name, int page = 1);

}  // namespace vp::test
