#pragma once
// A PDF file a command writes, whole or not at all: made under a temporary name beside
// the file and renamed onto it when whole, so a failure leaves nothing, and an existing
// file stays unless replacing it was asked for. Only a regular file or a symbolic link
// (the link itself) is replaced: the name of a device, a pipe or a folder is not a
// document's to take. Every failure is a refusal naming the option.
#include <QString>
#include <QTemporaryFile>

class TPdfTarget {
public:
    TPdfTarget(const QString& option, const QString& file, bool force);

    // Where the document is written before Commit.
    QString TempFile() const { return temp_.fileName(); }
    // Puts the written document in the file's place.
    void Commit();

private:
    void CheckReplaceable() const;

    QString option_;
    QString file_;
    bool force_;
    QTemporaryFile temp_;
};
