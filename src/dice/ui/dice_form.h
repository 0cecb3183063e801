#pragma once
// Placeholder until the window is built.
#include "platform/ui/form.h"
class TIniEditor;

class TDICE_FORM : public TForm {
    Q_OBJECT
public:
    TDICE_FORM(QWidget* owner, TIniEditor& ini);
};
