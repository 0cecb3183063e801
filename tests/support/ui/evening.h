#pragma once
// An evening at the table: the main window up, and the actions a game master repeats
// all session long, each done with real clicks and keys in the windows the program
// opens for it.
#include "run/run_state.h"
#include "support/fixtures.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <vector>

class MainWindowPage;
class QAbstractButton;
class QWidget;
class TDM_FORM;

// One action repeated all evening, in the window where it is done.
struct EveningAction {
    QString name;
    // The main window's button that opens the action's window, and that window's OK
    // button; none for an action done on the main window.
    std::function<QAbstractButton*(const MainWindowPage&)> opener;
    std::function<QAbstractButton*(QWidget* window)> okButton;
    // Done once in that window before the first action (may be empty), then the action.
    std::function<void(QWidget* window)> prepare;
    std::function<void(class Evening& evening, QWidget* window)> act;
};

// gtest names a case by its action.
void PrintTo(const EveningAction& action, std::ostream* out);

// GENERATE/RESET pairs on a full roster, ROLLs in the dice roller and the generator,
// openings and closings of each tool window, clock switches.
const std::vector<EveningAction>& EveningActions();

// What the heap keeps per action, after `warmUp` actions have filled the caches that
// fill once: `measured` more actions in three runs, and of the run that kept least, the
// heap in use before and after it and its actions.
struct HeapKept {
    std::ptrdiff_t afterWarmUp = 0;
    std::ptrdiff_t atEnd = 0;
    int measured = 0;
    double BytesPerAction() const { return measured > 0 ? double(atEnd - afterWarmUp) / measured : 0; }
};

class Evening {
public:
    Evening();
    ~Evening();
    Evening(const Evening&) = delete;
    Evening& operator=(const Evening&) = delete;

    TDM_FORM* MainWindow() const { return main_; }
    // The errors the windows showed so far (none in a good evening).
    QStringList ErrorsShown() const { return dialogs_.errors; }
    // Clicks the opener and runs `inside` in the tool window it opens modally, then
    // closes that window with its OK button.
    void InToolWindow(const EveningAction& action, const std::function<void(QWidget*)>& inside);
    HeapKept Measure(const EveningAction& action, int warmUp, int measured);

private:
    TempProgramFolder folder_;
    ScriptedDialogs dialogs_;
    ScopedClock clock_{20, 15, 0, 0};
    TRunState run_;
    TDM_FORM* main_ = nullptr;
};
