/*
 * Shows the printer set-up dialog and writes the confirmed choice into the QPrinter it was given.
 * The dialog opens at once with what that printer has, while a question on another thread fetches
 * the queues; ListingDone takes its end or its time limit, whichever comes first, and rebuilds the
 * list. Every change of printer goes through FillPapers and PrinterChanged, which keep papers,
 * status and OK button in step. An empty item data in the printer box stands for the PDF file,
 * otherwise it is the queue's name. On OK, AcceptPdf sets the printer directly, while AcceptQueue
 * does so off the window thread, because that asks the print server.
 */
#include "print/ui/printer_setup_dialog.h"

#include "platform/dialogs.h"
#include "platform/quit_request.h"
#include "platform/ui/accessible.h"
#include "platform/ui/handler.h"
#include "platform/ui/qt_dialogs.h"
#include "print/print_service.h"
#include "print/ui/page_canvas.h"
#include "print/ui/printer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <mutex>
#include <utility>

namespace {

// Paper a PDF file can have: the common sizes, as a print dialog offers them.
QList<QPageSize> PdfPapers()
{
    QList<QPageSize> sizes;
    for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid,
                                     QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5})
        sizes << QPageSize(id);
    return sizes;
}

QString DefaultPdfFile()
{
    // An empty path is tested apart from a missing folder because QDir takes an empty path as the
    // current directory, which exists.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("NPC sheet.pdf"));
}

// The label is for the eye only: with the default queue "Office" it reads "Office (default)",
// while the item's data stays "Office". Code that needs the queue must read the data, not the
// text.
QString QueueEntry(const PrintQueue::Queue& q) { return q.isDefault ? q.name + QStringLiteral(" (default)") : q.name; }

} // namespace

// The print server's answer, asked on a thread of the print service while the dialog is
// open; the dialog hears the question's end, or its limit.
struct TPrinterSetupDialog::Answer : PrintService::Question {
    // Guards the two fields below: the asking thread may be writing them just when the time limit
    // makes ListingDone read them.
    std::mutex lock;
    // Empty until the server has answered; when the question is over or out of time and this is
    // still empty, `error` tells a failure from silence.
    std::optional<PrintQueue::Queues> answer;
    std::exception_ptr error;
};

// The order matters: the listing starts before PrinterChanged so that the status can say the
// server is being asked, and the signals are bound last so that filling the controls does not set
// off PrinterPicked.
TPrinterSetupDialog::TPrinterSetupDialog(QPrinter& printer, QWidget* parent) : QDialog(parent), printer_(printer)
{
    setWindowTitle(QStringLiteral("Printer Setup"));
    BuildControls();
    ShowPrinter();
    StartListing();
    PrinterChanged();

    Bind(PrinterBox, &QComboBox::currentIndexChanged, this, &TPrinterSetupDialog::PrinterPicked);
    Bind(FileBox, &QLineEdit::textChanged, this, &TPrinterSetupDialog::UpdateOk);
    Bind(BrowseButton, &QPushButton::clicked, this, &TPrinterSetupDialog::Browse);
    Bind(Buttons, &QDialogButtonBox::accepted, this, &TPrinterSetupDialog::accept);
    Bind(Buttons, &QDialogButtonBox::rejected, this, &TPrinterSetupDialog::reject);
}

void TPrinterSetupDialog::BuildControls()
{
    auto* printerGroup = new QGroupBox(QStringLiteral("Printer"), this);
    PrinterBox = new QComboBox(printerGroup);
    ReadComboByName(PrinterBox, QStringLiteral("Printer"));
    StatusLabel = new QLabel(printerGroup);
    // The print service's description and location of a queue are anyone's text.
    StatusLabel->setTextFormat(Qt::PlainText);
    StatusLabel->setWordWrap(true);
    FileBox = new QLineEdit(printerGroup);
    FileBox->setAccessibleName(QStringLiteral("PDF file"));
    BrowseButton = new QPushButton(QStringLiteral("&Browse..."), printerGroup);
    // Push buttons in a dialog are auto-default unless told otherwise; this keeps the Enter key
    // for OK instead of opening the file dialog.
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
    fileLabel->setBuddy(FileBox);
    printerForm->addRow(fileLabel, fileRow);

    auto* paperGroup = new QGroupBox(QStringLiteral("Paper"), this);
    PaperBox = new QComboBox(paperGroup);
    ReadComboByName(PaperBox, QStringLiteral("Paper size"));
    // The sheet is laid out for a portrait page; a choice would be one the job ignores.
    OrientationLabel = new QLabel(QStringLiteral("Portrait (the character sheet is always printed portrait)"), paperGroup);
    auto* paperForm = new QFormLayout(paperGroup);
    auto* sizeLabel = new QLabel(QStringLiteral("Si&ze:"), paperGroup);
    sizeLabel->setBuddy(PaperBox);
    paperForm->addRow(sizeLabel, PaperBox);
    paperForm->addRow(QStringLiteral("Orientation:"), OrientationLabel);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OkButton = Buttons->button(QDialogButtonBox::Ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerGroup);
    layout->addWidget(paperGroup);
    layout->addWidget(Buttons);
    setMinimumWidth(420);

    // Each control by the name of the field that keeps it.
    const std::pair<QWidget*, const char*> names[] = {
        {PrinterBox, "PrinterBox"},         {StatusLabel, "StatusLabel"}, {FileBox, "FileBox"},
        {BrowseButton, "BrowseButton"},     {PaperBox, "PaperBox"},       {OrientationLabel, "OrientationLabel"},
        {Buttons, "Buttons"},               {OkButton, "OkButton"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QLatin1String(name));
}

// What the printer has now; its queue shows at once, the others when the server answers.
void TPrinterSetupDialog::ShowPrinter()
{
    const QString queue = QueueStoodInFor(printer_);
    const bool pdf = printer_.outputFormat() == QPrinter::PdfFormat && queue.isEmpty();
    // A printer without a queue, or a PDF printer without a file, is Qt's stand-in and no
    // one's choice: the server's default queue is chosen once the server has named it.
    noChoice_ = pdf ? printer_.outputFileName().isEmpty() : queue.isEmpty() && printer_.printerName().isEmpty();
    current_ = !queue.isEmpty() ? queue : pdf ? QString() : printer_.printerName();
    if (!current_.isEmpty())
        PrinterBox->addItem(current_, current_);
    // The PDF entry comes last here and in ShowQueues, so row 0 is the printer's queue when it has
    // one and the PDF file otherwise.
    PrinterBox->addItem(PdfEntry(), QString());
    FileBox->setText(pdf && !printer_.outputFileName().isEmpty() ? printer_.outputFileName() : DefaultPdfFile());
    PrinterBox->setCurrentIndex(0);
    FillPapers(printer_.pageLayout().pageSize());
}

// Asked afresh: a queue added or removed since the last set-up shows as it is now.
void TPrinterSetupDialog::StartListing()
{
    // The asking thread holds its own share of the answer and touches nothing of the dialog, so it
    // may finish after the dialog has closed.
    listing_ = std::make_shared<Answer>();
    const QFuture<void> done = PrintService::Begin(listing_, [listing = listing_] {
        // An exception is carried over to the window thread, where ListingDone raises it again
        // once the dialog shows a usable list.
        try {
            PrintQueue::Queues queues = PrintQueue::List();
            const std::lock_guard<std::mutex> hold(listing->lock);
            listing->answer = std::move(queues);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(listing->lock);
            listing->error = std::current_exception();
        }
    });
    listingEnd_ = new QFutureWatcher<void>(this);
    Bind(listingEnd_, &QFutureWatcherBase::finished, this, &TPrinterSetupDialog::ListingDone);
    listingTimer_ = new QTimer(this);
    listingTimer_->setSingleShot(true);
    Bind(listingTimer_, &QTimer::timeout, this, &TPrinterSetupDialog::ListingDone);
    listingTimer_->start(PrintService::AnswerMs());
    // The future is set after the signal is bound, so that a question which has already ended is
    // still reported.
    listingEnd_->setFuture(done);
}

void TPrinterSetupDialog::ListingDone()
{
    // Both the watcher and the timer lead here; the first one moves `listing_` out and leaves it
    // null, so a second call does nothing.
    if (!listing_)
        return;
    const std::shared_ptr<Answer> listing = std::move(listing_);
    listingTimer_->stop();
    listingEnd_->disconnect(this);
    std::optional<PrintQueue::Queues> answer;
    std::exception_ptr error;
    {
        // After a timeout the asking thread may still be running, hence the lock; an answer stored
        // later goes unread.
        const std::lock_guard<std::mutex> hold(listing->lock);
        answer = std::move(listing->answer);
        error = listing->error;
    }
    if (!answer) {
        listing->abandoned = true;
        // An empty list with a problem text takes the place of the answer, so ShowQueues leaves
        // the PDF file as the one entry and says why.
        answer.emplace();
        answer->problem = error ? QStringLiteral("The print server (%1) could not be asked.").arg(PrintQueue::ServerName())
                                : QStringLiteral("The print server (%1) is not answering.").arg(PrintQueue::ServerName());
    }
    ShowQueues(*answer);
    // What went wrong in the asking is the standard error box's.
    if (error)
        std::rethrow_exception(error);
}

void TPrinterSetupDialog::ShowQueues(const PrintQueue::Queues& answer)
{
    // What is chosen now must be read before the box is cleared, for both depend on the current
    // items.
    const bool pdf = PdfChosen();
    const QPageSize paper = PaperBox->currentData().value<QPageSize>();
    {
        // Clearing and refilling would otherwise call PrinterPicked for passing selections; the
        // papers and the status are brought up to date once, below.
        const QSignalBlocker quiet(PrinterBox);
        PrinterBox->clear();
        queues_.clear();
        for (const PrintQueue::Queue& q : answer.queues) {
            queues_.insert(q.name, q);
            PrinterBox->addItem(QueueEntry(q), q.name);
        }
        PrinterBox->addItem(PdfEntry(), QString());
        // Starts at the PDF entry, the last row, and stays there when the PDF file was someone's
        // choice.
        int index = PrinterBox->count() - 1;
        if (!pdf || noChoice_) {
            int found = current_.isEmpty() ? -1 : PrinterBox->findData(current_);
            // Queues fill the first rows in the answer's order, so an index into the answer is
            // also a row of the box. With no choice made and queues A and B, B the default, the
            // loop passes A with -1 and stops at 1.
            for (int i = 0; found < 0 && noChoice_ && i < answer.queues.size(); ++i)
                found = answer.queues[i].isDefault ? i : -1;
            // Without a match the first queue is taken, or the PDF entry when it is the only row.
            index = found >= 0 ? found : (PrinterBox->count() > 1 ? 0 : index);
        }
        PrinterBox->setCurrentIndex(index);
    }
    // The queue the printer had keeps its paper; another one starts at its own.
    const QString chosen = PrinterBox->currentData().toString();
    FillPapers((pdf && !noChoice_) || (!chosen.isEmpty() && chosen == current_) ? paper : queues_.value(chosen).paper);
    PrinterChanged();
    // Comes after PrinterChanged, which writes a status of its own and would overwrite the
    // problem.
    if (!answer.problem.isEmpty())
        ShowStatus(answer.problem + QStringLiteral(" Only printing to a PDF file can be chosen."));
}

void TPrinterSetupDialog::PrinterPicked()
{
    // A queue starts at its own paper; the PDF file keeps the one shown.
    const QString chosen = PrinterBox->currentData().toString();
    // Read before FillPapers empties the paper box.
    const QPageSize keep = PdfChosen() ? PaperBox->currentData().value<QPageSize>() : queues_.value(chosen).paper;
    FillPapers(keep);
    PrinterChanged();
}

// True as well when the box has no current item, whose data also reads as an empty text.
bool TPrinterSetupDialog::PdfChosen() const { return PrinterBox->currentData().toString().isEmpty(); }

void TPrinterSetupDialog::PrinterChanged()
{
    const bool pdf = PdfChosen();
    FileBox->setEnabled(pdf);
    BrowseButton->setEnabled(pdf);
    const QString asking = QStringLiteral("Asking the print server (%1) for its printers...").arg(PrintQueue::ServerName());
    if (pdf) {
        QString status = QStringLiteral("The sheet is written to a PDF file.");
        if (Listing())
            status += u' ' + asking;
        ShowStatus(status);
    } else if (Listing()) {
        ShowStatus(asking);
    } else {
        // A queue described as "Hall printer", at "2nd floor" and in state "idle", reads "Hall
        // printer, 2nd floor (idle)"; without a description its name takes the first place.
        const PrintQueue::Queue q = queues_.value(PrinterBox->currentData().toString());
        QString status = q.description.isEmpty() ? q.name : q.description;
        if (!q.location.isEmpty())
            status += QStringLiteral(", ") + q.location;
        if (!q.state.isEmpty())
            status += QStringLiteral(" (") + q.state + u')';
        ShowStatus(status);
    }
    UpdateOk();
}

// The status is shown whole: the dialog grows to the wrapped text's height.
void TPrinterSetupDialog::ShowStatus(const QString& text)
{
    StatusLabel->setText(text);
    if (QLayout* l = layout()) {
        // The layout caches its sizes; they are dropped so that the height is worked out for the
        // new text. The dialog is not made smaller again for a shorter one.
        l->invalidate();
        l->activate();
        const int wanted = l->totalHeightForWidth(width());
        if (wanted > height())
            resize(width(), wanted);
    }
}

void TPrinterSetupDialog::FillPapers(const QPageSize& keep)
{
    // The common sizes also serve a queue that reports no papers of its own.
    QList<QPageSize> sizes = PdfPapers();
    QPageSize fallback(QPageSize::Letter);
    if (!PdfChosen()) {
        const PrintQueue::Queue q = queues_.value(PrinterBox->currentData().toString());
        if (!q.papers.isEmpty())
            sizes = q.papers;
        if (q.paper.isValid())
            fallback = q.paper;
    }
    if (keep.isValid()) {
        bool listed = false;
        for (const QPageSize& size : sizes)
            listed = listed || size.isEquivalentTo(keep);
        // A size outside the list is added for a PDF file or a queue shown with the common sizes,
        // but not to a queue's own list. With papers Letter and A4, own paper A4 and `keep` A3,
        // nothing matches and A4 at row 1 is selected.
        if (!listed && (sizes == PdfPapers() || PdfChosen()))
            sizes.prepend(keep);
    }
    const QSignalBlocker quiet(PaperBox);
    PaperBox->clear();
    int chosen = -1, fallbackIndex = 0;
    for (const QPageSize& size : sizes) {
        // Sizes are compared by their measure, not their name, and the first match wins.
        if (keep.isValid() && chosen < 0 && size.isEquivalentTo(keep))
            chosen = PaperBox->count();
        if (size.isEquivalentTo(fallback))
            fallbackIndex = PaperBox->count();
        PaperBox->addItem(size.name(), QVariant::fromValue(size));
    }
    PaperBox->setCurrentIndex(chosen >= 0 ? chosen : fallbackIndex);
}

void TPrinterSetupDialog::UpdateOk()
{
    // A PDF file can be confirmed while the server is still being asked; a queue has to wait for
    // the list, and for a queue already being applied.
    const bool ready = PdfChosen() ? !FileBox->text().trimmed().isEmpty() : !Listing() && !applying_;
    OkButton->setEnabled(ready);
}

void TPrinterSetupDialog::Browse()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Print to File (PDF)"), FileBox->text(),
                                                      QStringLiteral("PDF files (*.pdf)"));
    if (!file.isEmpty()) {
        // Remembered so that AcceptPdf does not ask a second time about replacing this same file.
        browsed_ = file;
        FileBox->setText(file);
    }
}

bool TPrinterSetupDialog::AcceptPdf()
{
    const QString typed = FileBox->text().trimmed();
    const auto folder = [](const QString& path) {
        return path.endsWith(u'/') || path.endsWith(QDir::separator()) || QFileInfo(path).isDir();
    };
    QString file = typed;
    // "sheet" becomes "sheet.pdf", while "sheet.txt" keeps its ending. The folder test is repeated
    // afterwards because the completed name may itself be a folder.
    if (!folder(file) && QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    if (folder(typed) || folder(file)) {
        Dialogs::Instance().ShowMessage(QStringLiteral("\"%1\" is a folder, not a file. Type the name of the PDF file "
                                                       "to write, or choose one with Browse...")
                                            .arg(folder(typed) ? typed : file));
        return false;
    }
    // Browse... asked already, in its own dialog.
    if (QFileInfo::exists(file)) {
        // The completed name is compared: if "sheet" was picked in Browse..., "sheet.pdf" is
        // another file that nobody has agreed to replace, so the question is asked.
        if (file != browsed_
            && !Dialogs::Instance().Ask(QStringLiteral("The file \"%1\" already exists. Replace it?").arg(file)))
            return false;
        AgreeToReplace(file);
    }
    printer_.setOutputFileName(file);
    // Set explicitly, since a name such as "sheet.txt" does not select PDF by its ending.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(PaperBox->currentData().value<QPageSize>());
    printer_.setPageOrientation(QPageLayout::Portrait);
    return true;
}

bool TPrinterSetupDialog::AcceptQueue()
{
    // Qt asks the print service for the queue it is given: off the window thread.
    QPrinter* printer = &printer_;
    // Name and paper are read here and copied into the question, because widgets belong to the
    // window thread.
    const QString name = PrinterBox->currentData().toString();
    const QPageSize paper = PaperBox->currentData().value<QPageSize>();
    // Set for the whole wait, so that accept() drops a further confirmation arriving meanwhile.
    applying_ = true;
    UpdateOk();
    const auto done = PrintService::Ask([printer, name, paper](PrintService::Question&) {
        // Our bounded question first, so that Qt's own, unbounded, rarely waits.
        if (const QString why = PrintQueue::Problem(name); !why.isEmpty())
            return why;
        // The set-up's copy may be a PDF printer, so file name and format are reset before it is
        // given the queue; paper and orientation follow once the queue is set.
        printer->setOutputFileName(QString());
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(name);
        printer->setPageSize(paper);
        printer->setPageOrientation(QPageLayout::Portrait);
        return QString();
    });
    applying_ = false;
    UpdateOk();
    // No result means the time limit passed and the question may still be changing the printer.
    // Marking it makes RunPrinterSetup keep the copy alive without making it current, and the
    // dialog closes as cancelled.
    if (!done) {
        PrinterLeftInUse(&printer_);
        Dialogs::Instance().ShowMessage(
            QStringLiteral("The print server (%2) for the printer \"%1\" is not answering. The printer was not changed.")
                .arg(name, PrintQueue::ServerName()));
        reject();
        return false;
    }
    // Such a reason can end with a remark about printing, which is cut because no job was under
    // way here.
    if (!done->isEmpty()) {
        // The queue is gone or its server stopped since the list came: the dialog stays.
        Dialogs::Instance().ShowMessage(QString(*done).remove(QStringLiteral(" Nothing was printed.")));
        return false;
    }
    return true;
}

void TPrinterSetupDialog::accept()
{
    // `applying_` is tested besides the button, because UpdateOk leaves OK enabled when the PDF
    // entry is picked while a queue is still being applied.
    if (!OkButton->isEnabled() || applying_)
        return;
    // The dialog closes as accepted only after the printer has taken the settings; when AcceptPdf
    // fails it stays open for another try.
    if (PdfChosen() ? AcceptPdf() : AcceptQueue())
        QDialog::accept();
}

bool QtDialogs::PrinterSetup(QPrinter& printer, QWidget* parent)
{
    // When the program is already asked to quit no dialog opens, and the caller sees the same
    // result as for Cancel.
    if (QuitRequested())
        return false;
    TPrinterSetupDialog dialog(printer, parent ? parent : DialogParent());
    return dialog.exec() == QDialog::Accepted;
}
