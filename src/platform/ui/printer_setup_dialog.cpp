/*
 * Builds and runs the printer set-up: a list of the installed queues plus a PDF entry, the PDF
 * file's name, the paper and the orientation. Picking a printer refills the papers and then
 * updates the status, the file fields and the OK button, in that order. The QPrinter given by the
 * caller is only read while the dialog is open; accept writes the choices into it, so a cancelled
 * dialog leaves it as it was.
 */
#include "platform/ui/printer_setup_dialog.h"

#include "platform/ui/accessible.h"
#include "platform/ui/handler.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Paper a PDF file can have: the common sizes, as a print dialog offers them.
QList<QPageSize> PdfPapers()
{
    // Also stands in for a queue that reports no sizes, so the paper list is not left empty.
    QList<QPageSize> sizes;
    for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid,
                                     QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5})
        sizes << QPageSize(id);
    return sizes;
}

QString DefaultPdfFile()
{
    // The Documents folder can be unset or name a directory that does not exist; the home
    // directory serves then. Nothing is created here, only a path is proposed.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("NPC sheet.pdf"));
}

} // namespace

TPrinterSetupDialog::TPrinterSetupDialog(QPrinter& printer, QWidget* parent) : QDialog(parent), printer_(printer)
{
    setWindowTitle(QStringLiteral("Printer Setup"));

    auto* printerGroup = new QGroupBox(QStringLiteral("Printer"), this);
    PrinterBox = new QComboBox(printerGroup);
    ReadComboByName(PrinterBox, QStringLiteral("Printer"));
    // Asked afresh: a queue added or removed since the last set-up shows as it is now.
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    // The item's data holds the bare queue name, so the "(default)" in the label does not get in
    // the way of lookups or reach the printer.
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        PrinterBox->addItem(name == defaultName ? name + QStringLiteral(" (default)") : name, name);
    // Empty data marks the PDF entry, which is what PdfChosen tests. It must stay the last item,
    // because the starting index below is counted from the end.
    PrinterBox->addItem(PdfEntry(), QString());
    StatusLabel = new QLabel(printerGroup);
    // The print service's description and location of a queue are anyone's text.
    StatusLabel->setTextFormat(Qt::PlainText);
    StatusLabel->setWordWrap(true);
    FileBox = new QLineEdit(printerGroup);
    FileBox->setAccessibleName(QStringLiteral("PDF file"));
    BrowseButton = new QPushButton(QStringLiteral("&Browse..."), printerGroup);
    // Push buttons in a dialog are auto-default, which would let Browse take the Enter key in
    // place of OK.
    BrowseButton->setAutoDefault(false);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FileBox, 1);
    fileRow->addWidget(BrowseButton);
    auto* printerForm = new QFormLayout(printerGroup);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), printerGroup);
    nameLabel->setBuddy(PrinterBox);
    printerForm->addRow(nameLabel, PrinterBox);
    printerForm->addRow(QStringLiteral("Status:"), StatusLabel);
    auto* fileLabel = new QLabel(QStringLiteral("PDF &file:"), printerGroup);
    // The row's field is a layout and not a widget, so the form cannot pick a buddy itself; this
    // one makes the label's shortcut reach the file name.
    fileLabel->setBuddy(FileBox);
    printerForm->addRow(fileLabel, fileRow);

    auto* paperGroup = new QGroupBox(QStringLiteral("Paper"), this);
    PaperBox = new QComboBox(paperGroup);
    ReadComboByName(PaperBox, QStringLiteral("Paper size"));
    // Radio buttons with the same parent exclude each other, so it is enough to check one here and
    // to ask one in accept.
    PortraitButton = new QRadioButton(QStringLiteral("&Portrait"), paperGroup);
    LandscapeButton = new QRadioButton(QStringLiteral("&Landscape"), paperGroup);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(PortraitButton);
    orientation->addWidget(LandscapeButton);
    orientation->addStretch(1);
    auto* paperForm = new QFormLayout(paperGroup);
    auto* sizeLabel = new QLabel(QStringLiteral("Si&ze:"), paperGroup);
    sizeLabel->setBuddy(PaperBox);
    paperForm->addRow(sizeLabel, PaperBox);
    paperForm->addRow(QStringLiteral("Orientation:"), orientation);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OkButton = Buttons->button(QDialogButtonBox::Ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerGroup);
    layout->addWidget(paperGroup);
    layout->addWidget(Buttons);
    setMinimumWidth(420);

    // What the printer has now.
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    // Starts at the PDF entry. A printer whose queue is gone falls back to the first queue, or to
    // PDF when there is none: with two queues the count is 3 and the index 0, with none the count
    // is 1 and the index stays 0, the PDF entry itself.
    int index = PrinterBox->count() - 1;
    if (!pdf) {
        const int found = PrinterBox->findData(printer.printerName());
        index = found >= 0 ? found : (PrinterBox->count() > 1 ? 0 : index);
    }
    FileBox->setText(pdf && !printer.outputFileName().isEmpty() ? printer.outputFileName() : DefaultPdfFile());
    // Must come before FillPapers and PrinterChanged, which both read the chosen entry.
    PrinterBox->setCurrentIndex(index);
    FillPapers(printer.pageLayout().pageSize());
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? LandscapeButton : PortraitButton)->setChecked(true);
    // The handlers are bound only below, so setting the index has not run this; it gives the
    // status, the file fields and OK their first state.
    PrinterChanged();

    Bind(PrinterBox, &QComboBox::currentIndexChanged, this, &TPrinterSetupDialog::PrinterPicked);
    Bind(FileBox, &QLineEdit::textChanged, this, &TPrinterSetupDialog::UpdateOk);
    Bind(BrowseButton, &QPushButton::clicked, this, &TPrinterSetupDialog::Browse);
    Bind(Buttons, &QDialogButtonBox::accepted, this, &TPrinterSetupDialog::accept);
    Bind(Buttons, &QDialogButtonBox::rejected, this, &TPrinterSetupDialog::reject);
}

void TPrinterSetupDialog::PrinterPicked()
{
    // The paper stays where the new printer has it too.
    FillPapers(PaperBox->currentData().value<QPageSize>());
    // Runs after the refill. The old paper was passed as a copy, so clearing the list does not
    // take it away.
    PrinterChanged();
}

bool TPrinterSetupDialog::PdfChosen() const { return PrinterBox->currentData().toString().isEmpty(); }

void TPrinterSetupDialog::PrinterChanged()
{
    const bool pdf = PdfChosen();
    FileBox->setEnabled(pdf);
    BrowseButton->setEnabled(pdf);
    if (pdf) {
        StatusLabel->setText(QStringLiteral("The sheet is written to a PDF file."));
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterBox->currentData().toString());
        // The description is preferred and the queue name fills in for it, with the location added
        // when there is one, as in "Office laser, Room 2".
        QString status = info.description().isEmpty() ? info.printerName() : info.description();
        if (!info.location().isEmpty())
            status += QStringLiteral(", ") + info.location();
        StatusLabel->setText(status);
    }
    UpdateOk();
}

// Fills the list with the chosen printer's papers and selects `keep` if it is among them,
// otherwise the printer's default, otherwise the first.
void TPrinterSetupDialog::FillPapers(const QPageSize& keep)
{
    QList<QPageSize> sizes;
    QPageSize fallback(QPageSize::Letter);
    if (PdfChosen()) {
        sizes = PdfPapers();
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterBox->currentData().toString());
        sizes = info.supportedPageSizes();
        if (info.defaultPageSize().isValid())
            fallback = info.defaultPageSize();
        if (sizes.isEmpty())
            sizes = PdfPapers();
    }
    // Clearing and refilling would send index changes for half-built lists; they are held back
    // until this method returns.
    const QSignalBlocker quiet(PaperBox);
    PaperBox->clear();
    int chosen = -1, fallbackIndex = 0;
    for (const QPageSize& size : sizes) {
        // Sizes are compared by their measures, so a paper that two printers name differently is
        // still kept. With Letter, Legal and A4 in the list, keeping A4 selects index 2, while
        // keeping A3 finds nothing and takes the fallback.
        if (keep.isValid() && chosen < 0 && size.isEquivalentTo(keep))
            chosen = PaperBox->count();
        if (size.isEquivalentTo(fallback))
            fallbackIndex = PaperBox->count();
        PaperBox->addItem(size.name(), QVariant::fromValue(size));
    }
    PaperBox->setCurrentIndex(chosen >= 0 ? chosen : fallbackIndex);
}

// A PDF needs a file name that is more than spaces, the same trimming that accept applies; a queue
// needs none.
void TPrinterSetupDialog::UpdateOk() { OkButton->setEnabled(!PdfChosen() || !FileBox->text().trimmed().isEmpty()); }

void TPrinterSetupDialog::Browse()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Print to File (PDF)"), FileBox->text(),
                                                      QStringLiteral("PDF files (*.pdf)"));
    // A cancelled file dialog returns an empty name, and the earlier one stays. Setting the text
    // also runs UpdateOk through textChanged.
    if (!file.isEmpty())
        FileBox->setText(file);
}

void TPrinterSetupDialog::accept()
{
    // Keeps the rule of UpdateOk even when accept is reached by another way than the button.
    if (!OkButton->isEnabled())
        return;
    if (PdfChosen()) {
        QString file = FileBox->text().trimmed();
        // "sheet" becomes "sheet.pdf", while a name with a suffix of its own, such as "sheet.v2",
        // is kept as typed.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".pdf");
        printer_.setOutputFileName(file);
        // Set after the file name, because setting a name can change the format as well.
        printer_.setOutputFormat(QPrinter::PdfFormat);
    } else {
        // The file name is cleared first, so that a printer that wrote a PDF before goes back to
        // its queue.
        printer_.setOutputFileName(QString());
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setPrinterName(PrinterBox->currentData().toString());
    }
    // Paper and orientation come after the output, so that they apply to the printer just chosen
    // and not to the previous one.
    printer_.setPageSize(PaperBox->currentData().value<QPageSize>());
    printer_.setPageOrientation(LandscapeButton->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}
