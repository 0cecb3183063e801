#pragma once
#include <QApplication>

// The name under which the running program is listed and which captions its boxes.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The application object. Its notify() is the last net under the handler wrapper:
// whatever escapes an event handler is shown in the standard error box, and the
// event loop goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
