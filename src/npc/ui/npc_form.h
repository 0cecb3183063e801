#pragma once
// Placeholder until the window is built.
#include "platform/ui/form.h"
class TIniEditor;

class TNPC_FORM : public TForm {
    Q_OBJECT
public:
    TNPC_FORM(QWidget* owner, TIniEditor& ini);
};
