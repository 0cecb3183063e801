#pragma once
// The printer set-up dialog: the user picks a printer, or printing to a PDF file, and
// its paper; the sheet is always portrait. It prints nothing, offers no copies or page
// range, and changes the printer it was given only when confirmed with OK. It opens at
// once and fills in the print server's queues when the server answers.
#include "print/print_queue.h"

#include <QDialog>
#include <QMap>
#include <QPageSize>
#include <memory>

class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTimer;
template <typename T>
class QFutureWatcher;

class TPrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    TPrinterSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    // The entry of the printer list that stands for a PDF file.
    static QString PdfEntry() { return QStringLiteral("Print to File (PDF)"); }

    void accept() override;

    // True while the print server has not yet answered for its queues.
    bool Listing() const { return listing_ != nullptr; }

private:
    struct Answer;
    void BuildControls();
    void ShowPrinter();
    void StartListing();
    void ListingDone();
    void ShowQueues(const PrintQueue::Queues& answer);
    bool AcceptPdf();
    bool AcceptQueue();
    bool PdfChosen() const;
    void PrinterPicked();
    void PrinterChanged();
    void FillPapers(const QPageSize& keep);
    void UpdateOk();
    void ShowStatus(const QString& text);
    void Browse();

    QComboBox* PrinterBox;       // the print server's queues and the PDF file
    QLabel* StatusLabel;         // what the chosen printer is, or what the server said
    QLineEdit* FileBox;          // the PDF file's name
    QPushButton* BrowseButton;   // "Browse...": picks the PDF file
    QComboBox* PaperBox;         // the paper sizes the chosen printer has
    QLabel* OrientationLabel;    // says the sheet is always portrait
    QDialogButtonBox* Buttons;   // OK and Cancel
    QPushButton* OkButton;       // OK, of Buttons

    QPrinter& printer_;
    QString current_; // the queue the printer had when the dialog opened
    QMap<QString, PrintQueue::Queue> queues_;
    std::shared_ptr<Answer> listing_;
    QTimer* listingTimer_ = nullptr;               // the limit of the wait for the listing
    QFutureWatcher<void>* listingEnd_ = nullptr;   // hears the listing's end
    QString browsed_; // the file Browse... chose, whose replacing its dialog asked about
    bool applying_ = false;
    bool noChoice_ = false; // the printer had no queue or file of its own yet
};
