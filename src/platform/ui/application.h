#pragma once
#include <QApplication>

// The name under which the running program is listed and which captions its boxes.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Chooses the window system before the application object is made: X11 wherever an X
// server is at hand (DISPLAY), also in a Wayland session, whose compositor lets no
// program place its own windows; Wayland itself only without an X server. A platform
// the user named (QT_QPA_PLATFORM) stands. False when no display can be opened (an X
// server that is gone, no Wayland compositor answering either): Qt would abort.
bool ChooseWindowSystem();

// The application object. Its notify() is the last net under the handler wrapper:
// whatever escapes an event handler is shown in the standard error box, and the
// event loop goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
