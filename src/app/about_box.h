#pragma once
// Placeholder until the about box is built.
#include <QObject>
#include <QString>

class TAboutBoxDlg : public QObject {
    Q_OBJECT
public:
    explicit TAboutBoxDlg(QObject* owner);
    QString ProductName, Version, Copyright, Comments;
    void Execute();
};
