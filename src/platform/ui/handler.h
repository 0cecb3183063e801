#pragma once
// The one handler wrapper. Every event handler runs inside Guard: an error ends the
// handler where it is raised, the standard error box shows its text (a silent abort
// is shown by no one), and the program goes on. No exception crosses Qt's event loop.
#include <QObject>
#include <type_traits>
#include <utility>

// Shows an exception caught by a handler, as the standard error box does.
void ReportHandlerError(std::exception_ptr error);

template <class F>
void Guard(F&& handler) noexcept
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        ReportHandlerError(std::current_exception());
    }
}

// Connects a signal to a member handler through Guard.
template <class Sender, class Signal, class Receiver, class Handler>
    requires std::is_member_function_pointer_v<Handler>
QMetaObject::Connection Bind(Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto&&...) {
        Guard([&] { (receiver->*handler)(); });
    });
}

// Connects a signal to a function through Guard, with `context` ending the connection.
// The function takes the signal's arguments, or none.
template <class Sender, class Signal, class F>
    requires(!std::is_member_function_pointer_v<F>)
QMetaObject::Connection Bind(Sender* sender, Signal signal, QObject* context, F handler)
{
    return QObject::connect(sender, signal, context, [handler](auto&&... args) mutable {
        Guard([&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    });
}
