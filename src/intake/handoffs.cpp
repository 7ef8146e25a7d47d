/*
 * Forwards four kinds of work from the intake screens to printing, messaging and export. The
 * VP_INTAKE_HAVE_ macros decide at compile time whether a function calls its subsystem or throws
 * an Error with a message for the user. Callers use the same signatures in both builds and must be
 * ready for that exception. Nothing is stored here, though the tag layout and the mail screen are
 * shared instances that keep their contents between calls.
 */
#include "intake/handoffs.h"

#include "db/dataset.h"
#include "db/errors.h"
#include "intake/delivery_registration.h"

#ifdef VP_INTAKE_HAVE_PRINTING
#include "printing/layouts.h"
#include "printing/report.h"
#endif
#ifdef VP_INTAKE_HAVE_EXPORT
#include "export/export.h"
#endif
#ifdef VP_INTAKE_HAVE_MESSAGING
#include "messaging/traces_mail.h"
#endif

namespace vp::intake {

// Copies the tag into the shared Form11 layout and prints it. Two flags change the layout:
// contract shows the "BÉRVÁGÁS" field, and foreign swaps the serial caption and hides the medical
// certificate.
void printDeliveryTag(const DeliveryTag& tag) {
#ifdef VP_INTAKE_HAVE_PRINTING
  using print::Form11;
  Form11& f = Form11::instance();
  // The layout keeps what the last lot wrote: every field is written each time.
  f.setField(QString::fromLatin1(Form11::Bervagas), tag.contract ? QStringLiteral("BÉRVÁGÁS") : QString());
  // Visibility is set on both outcomes, so a field hidden for one lot comes back for the next that
  // needs it.
  f.setFieldVisible(QString::fromLatin1(Form11::Bervagas), tag.contract);
  f.setField(QString::fromLatin1(Form11::Leiras), tag.description);
  f.setField(QString::fromLatin1(Form11::Kod), tag.code);
  f.setField(QString::fromLatin1(Form11::Nev), tag.name);
  f.setField(QString::fromLatin1(Form11::Cim), tag.locality);
  f.setField(QString::fromLatin1(Form11::Integrator), tag.integrator);
  // The serial field is the same in both cases; its caption alone tells an INTRA number from a
  // domestic serial.
  f.setField(QString::fromLatin1(Form11::SorszamFelirat),
             tag.foreign ? QStringLiteral("INTRA.EU.") : QStringLiteral("Sorszám:"));
  f.setField(QString::fromLatin1(Form11::Sorszam), tag.serial);
  f.setField(QString::fromLatin1(Form11::OrvosiFelirat), QStringLiteral("Orvosi igazolás:"));
  // A foreign lot gets an empty certificate as well as a hidden field, so no number from an
  // earlier lot stays in the layout.
  f.setField(QString::fromLatin1(Form11::Orvosi), tag.foreign ? QString() : tag.certificate);
  f.setFieldVisible(QString::fromLatin1(Form11::OrvosiFelirat), !tag.foreign);
  f.setFieldVisible(QString::fromLatin1(Form11::Orvosi), !tag.foreign);
  f.setField(QString::fromLatin1(Form11::Erkezes), tag.arrival);
  f.setField(QString::fromLatin1(Form11::Ora), tag.hour);
  f.setField(QString::fromLatin1(Form11::Darab), tag.count);
  f.setField(QString::fromLatin1(Form11::Box), tag.stalls);
  f.setField(QString::fromLatin1(Form11::Rendszam), tag.plates);
  // The dialog is switched off before printing starts, so the tag goes out without a question.
  f.setPrintDialog(false);
  f.printDirect(1);
#else
  Q_UNUSED(tag);
  throw Error(QStringLiteral("A bárca nyomtatása nem érhető el ebben a programváltozatban."));
#endif
}

void showTracesNotice(const QStringList& lines, QWidget* opener) {
#ifdef VP_INTAKE_HAVE_MESSAGING
  // The lines become one text separated by line breaks; an empty list gives an empty text.
  Form41::instance().showNotice(lines.join(u'\n'), opener);
#else
  Q_UNUSED(lines);
  Q_UNUSED(opener);
  throw Error(QStringLiteral("A TRACES levélküldő képernyő nem érhető el ebben a programváltozatban."));
#endif
}

bool exportDeliveries(QWidget* parent, Dataset* dataset) {
#ifdef VP_INTAKE_HAVE_EXPORT
  // The screen name is fixed to "Form2", so this export follows that screen's variant whichever
  // window is the parent.
  return xport::exportDataset(parent, QStringLiteral("Form2"), dataset);
#else
  Q_UNUSED(parent);
  Q_UNUSED(dataset);
  throw Error(QStringLiteral("A táblázatmentés nem érhető el ebben a programváltozatban."));
#endif
}

bool exportList(QWidget* parent, const QString& screen, Dataset* dataset) {
#ifdef VP_INTAKE_HAVE_EXPORT
  // With no dataset the shorter overload is called, which works from the screen name alone.
  return dataset ? xport::exportDataset(parent, screen, dataset) : xport::exportDataset(parent, screen);
#else
  Q_UNUSED(parent);
  Q_UNUSED(screen);
  Q_UNUSED(dataset);
  throw Error(QStringLiteral("A táblázatmentés nem érhető el ebben a programváltozatban."));
#endif
}

bool previewReport(QWidget* parent, const QString& templateFile, Dataset* dataset,
                   const std::function<QString(const QString&)>& variables) {
#ifdef VP_INTAKE_HAVE_PRINTING
  // The variables callback answers the template's named values, such as a total the dataset does
  // not carry.
  return print::runReport(templateFile, dataset, variables, print::Output::PreviewMaximized, parent);
#else
  Q_UNUSED(parent);
  Q_UNUSED(templateFile);
  Q_UNUSED(dataset);
  Q_UNUSED(variables);
  throw Error(QStringLiteral("A nyomtatás nem érhető el ebben a programváltozatban."));
#endif
}

}  // namespace vp::intake
