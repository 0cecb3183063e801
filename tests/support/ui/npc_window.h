#pragma once
// A fresh run of the generator window: its module state cleared, the settings file in a
// temporary program folder, the clock fixed at the reading a test names.
#include "npc/character.h"
#include "npc/printer_font.h"
#include "npc/ui/npc_form.h"
#include "settings/ini_editor.h"
#include "support/fixtures.h"
#include "support/ui/widgets.h"

#include <QPushButton>
#include <gtest/gtest.h>

class NpcWindowTest : public ::testing::Test {
protected:
    NpcWindowTest(int hour, int minute, int second, int hundredths) : clock{hour, minute, second, hundredths} {}

    void SetUp() override
    {
        // The window's module state lives for the whole run; each test starts a fresh run.
        NpcModes() = TNpcModes();
        CurrentCharacter() = TNpcRecord();
        savedFont_ = PrinterFontName();
        PrinterFontName() = QStringLiteral("ARIEL"); // the default when the settings file has none
        ini.SetFileName(QStringLiteral("QUORL.INI"));
        ini.SetFileLocation(TFileLocation::ApplicationPath);
    }
    void TearDown() override
    {
        PrinterFontName() = savedFont_;
        NpcModes() = TNpcModes();
        CurrentCharacter() = TNpcRecord();
    }

    TNPC_FORM* Open()
    {
        auto* form = new TNPC_FORM(nullptr, ini);
        ShowActive(form);
        return form;
    }
    static void Close(TNPC_FORM* form)
    {
        Click(form->OKBtn);
        EXPECT_FALSE(form->isVisible());
        form->Destroy();
    }

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScopedClock clock;
    TIniEditor ini;

private:
    QString savedFont_;
};
