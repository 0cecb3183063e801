#pragma once
// The about box: TAboutBoxDlg holds the program's name, version, copyright and
// contact lines; Execute opens a fresh TAboutBox with them and a short report on
// the machine, read once as it opens.
#include "platform/ui/form.h"

#include <QObject>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The copyright and contact lines the main window gives its about box.
inline const QString kQuorlCopyright = QStringLiteral("Copyright (c) 2026 The Quorl developers");
inline const QString kQuorlContact = QStringLiteral("Report problems on the project's issue tracker.");

class TAboutBox : public TForm {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

private:
    friend class TAboutBoxDlg; // fills the box it opens

    QWidget* Panel1;      // the double bevel around the icon and the product texts
    QLabel* ProgramIcon;  // the program's icon, 32 pixels square
    QLabel* ProductName;  // the product's name, bold
    QLabel* Version;      // its version
    QLabel* Copyright;    // its copyright line
    QLabel* Comments;     // its contact line
    // The machine's report: each caption beside the value it names.
    QLabel* Label8;       // "User:"
    QLabel* UserName;
    QLabel* Label10;      // "Company:"
    QLabel* CompanyName;
    QLabel* Label1;       // "Windows Version:"
    QLabel* WinVersion;
    QLabel* Label2;       // "DOS Version:"
    QLabel* DosVersion;
    QLabel* Label3;       // "Coprocessor:"
    QLabel* Coprocessor;
    QLabel* Label4;       // "CPU:"
    QLabel* CPU;
    QLabel* Label5;       // "Free Memory:"
    QLabel* FreeMemory;
    QLabel* Label6;       // "Free Resources:"
    QLabel* FreeResources;
    QLabel* Label9;       // "Free Disk Space:"
    QLabel* FreeDisk;
    QPushButton* Button1; // "OK": closes the box
};

class TAboutBoxDlg : public QObject {
    Q_OBJECT
public:
    explicit TAboutBoxDlg(QObject* owner = nullptr);

    // Up to 255 characters each; longer texts are cut when shown.
    QString ProductName;
    QString Version;
    QString Copyright;
    QString Comments;

    // Creates a new about box, fills it and shows it modally; returns when it is closed.
    void Execute();

    // Fills `box` with the four texts and the figures of SystemFigures::Instance().
    void Fill(TAboutBox& box) const;
};
