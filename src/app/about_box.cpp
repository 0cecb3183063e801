#include "app/about_box.h"

TAboutBoxDlg::TAboutBoxDlg(QObject* owner) : QObject(owner) {}

void TAboutBoxDlg::Execute() {}
