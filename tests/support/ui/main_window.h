#pragma once
// The main window as a test meets it: its controls by what they do, found by their
// names as a user's tools find them, and the steps tests repeat.
#include "app/dm_form.h"
#include "app/panel_clock.h"
#include "support/ui/find_control.h"
#include "support/ui/widgets.h"

#include <QFrame>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

class MainWindowPage {
public:
    explicit MainWindowPage(TDM_FORM* window) : window_(window) {}

    TDM_FORM* Window() const { return window_; }

    // The icon bar along the top and its buttons, left to right.
    QFrame* IconBar() const { return Find<QFrame>("Panel2"); }
    QToolButton* AboutIcon() const { return Find<QToolButton>("ABOUTSPD_BTN"); }
    QToolButton* InfoIcon() const { return Find<QToolButton>("INFOSPD_BTN"); }
    QToolButton* DiceIcon() const { return Find<QToolButton>("SpeedButton2"); }
    QToolButton* NpcIcon() const { return Find<QToolButton>("NPCSPD_BTN"); }
    QToolButton* CombatIcon() const { return Find<QToolButton>("COMBATSPD_BTN"); }
    QToolButton* QuitIcon() const { return Find<QToolButton>("QUITSPD_BTN"); }
    // The command row, left to right.
    QPushButton* CombatButton() const { return Find<QPushButton>("COMBAT_BTN"); }
    QPushButton* NpcButton() const { return Find<QPushButton>("BitBtn2"); }
    QPushButton* DiceButton() const { return Find<QPushButton>("DIE_BTN"); }
    QPushButton* RoomButton() const { return Find<QPushButton>("BitBtn3"); }
    QPushButton* ReferenceButton() const { return Find<QPushButton>("BitBtn5"); }
    QPushButton* UtilitiesButton() const { return Find<QPushButton>("UTIL_BTN"); }
    QPushButton* CloseButton() const { return Find<QPushButton>("CLOSE_BTN"); }
    // The clock and resources panel below the row.
    TPanelClock* ClockPanel() const { return Find<TPanelClock>("PanelClock1"); }

    // Closes the window with its CLOSE button.
    void Close() const { ::Click(CloseButton()); }

private:
    template <class T>
    T* Find(const char* name) const
    {
        return FindControl<T>(window_, name);
    }

    TDM_FORM* window_;
};
