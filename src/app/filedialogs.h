// The file dialogs of the program (open, save), through one service that tests can answer.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vp::files {

enum class Mode { Open, Save };

struct Request {
  Mode mode = Mode::Save;
  QString caption;
  QString directory;    // starting folder
  QString defaultName;  // suggested file name (save)
  QString filter;       // "Excel 97-2003 (*.xls)"
};

// The chosen path, or the empty text when the user cancelled.
QString ask(const Request& r, QWidget* parent = nullptr);
QString saveFileName(QWidget* parent, const QString& caption, const QString& defaultName, const QString& filter,
                     const QString& directory = {});
QString openFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& directory = {});

// A file name (without folder and extension) made of a document's title: the title as it is, accents
// and blanks kept, with only what file systems refuse (\ / : * ? " < > | and control characters) turned
// into "-", runs of blanks made one, no dot or blank at either end, at most 80 characters;
// "nyomtatas" for a title that leaves nothing.
QString fileNameFromTitle(const QString& title);

// Who answers instead of the user (tests); an empty one brings back the real dialogs.
using Responder = std::function<QString(const Request&)>;
void setResponder(Responder r);

}  // namespace vp::files
