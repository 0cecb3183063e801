#pragma once
// Placeholder until the window is built.
#include "platform/ui/form.h"
class TIniEditor;

class TCOMBAT_FORM : public TForm {
    Q_OBJECT
public:
    TCOMBAT_FORM(QWidget* owner, TIniEditor& ini);
};
