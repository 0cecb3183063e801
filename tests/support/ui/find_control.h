#pragma once
// How a page object reaches a window's control: by the name the window gives it.
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>

// The control named `name` among `window`'s children; a test whose window has no such
// control fails with the name rather than crashing on a null pointer.
template <class T>
T* FindControl(const QWidget* window, const char* name)
{
    T* control = window->findChild<T*>(QLatin1String(name));
    if (!control)
        throw std::logic_error(std::string("the window has no control named ") + name + " of the kind asked for");
    return control;
}
