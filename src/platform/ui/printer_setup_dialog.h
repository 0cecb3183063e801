#pragma once
// The printer set-up dialog: the user picks a printer, or printing to a PDF file, and
// its paper and orientation. It prints nothing, offers no copies or page range, and
// changes the printer it was given only when confirmed with OK.
#include <QDialog>
#include <QPageSize>

class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

class TPrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    TPrinterSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    // The entry of the printer list that stands for a PDF file.
    static QString PdfEntry() { return QStringLiteral("Print to File (PDF)"); }

    QComboBox* PrinterBox;
    QLabel* StatusLabel;
    QLineEdit* FileBox;
    QPushButton* BrowseButton;
    QComboBox* PaperBox;
    QRadioButton* PortraitButton;
    QRadioButton* LandscapeButton;
    QDialogButtonBox* Buttons;
    QPushButton* OkButton;

    void accept() override;

private:
    bool PdfChosen() const;
    void PrinterPicked();
    void PrinterChanged();
    void FillPapers(const QPageSize& keep);
    void UpdateOk();
    void Browse();

    QPrinter& printer_;
};
