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

    QWidget* Panel1; // the double bevel around the icon and the product texts
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    // Label<n>: each figure's caption, beside the value it names.
    QLabel *Label8, *UserName;
    QLabel *Label10, *CompanyName;
    QLabel *Label1, *WinVersion;
    QLabel *Label2, *DosVersion;
    QLabel *Label3, *Coprocessor;
    QLabel *Label4, *CPU;
    QLabel *Label5, *FreeMemory;
    QLabel *Label6, *FreeResources;
    QLabel *Label9, *FreeDisk;
    QPushButton* Button1;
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
