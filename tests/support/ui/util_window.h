#pragma once
// The utilities window as its tests see it: its controls by their roles.
#include "app/util_form.h"
#include "support/ui/find_control.h"
#include "support/ui/widgets.h"

#include <QPushButton>

class UtilWindow {
public:
    explicit UtilWindow(TUTIL_FORM* form) : form_(form) {}

    QPushButton* OkButton() const { return FindControl<QPushButton>(form_, "OKBtn"); }
    QPushButton* SetupButton() const { return FindControl<QPushButton>(form_, "BitBtn1"); }

    // Clicks SETUP, which runs the printer set-up.
    void Setup() const { Click(SetupButton()); }

private:
    TUTIL_FORM* form_;
};
