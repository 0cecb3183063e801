#include "app/panel_clock.h"

TPanelClock::TPanelClock(QWidget* owner) : QWidget(owner) { setGeometry(0, 0, 219, 16); }
