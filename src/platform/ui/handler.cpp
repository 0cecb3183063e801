/*
 * Sorts an exception captured by a handler by rethrowing it, and shows its text in the error box
 * unless it is a silent abort.
 */
#include "platform/ui/handler.h"

#include "platform/dialogs.h"
#include "platform/errors.h"

void ReportHandlerError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        // Nobody shows a silent abort.
    } catch (const std::exception& e) {
        // Guard is noexcept, so an exception from showing the box would end the program; it is
        // dropped here.
        try {
            Dialogs::Instance().ShowError(QString::fromStdString(e.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            Dialogs::Instance().ShowError(QStringLiteral("Unknown error"));
        } catch (...) {
        }
    }
}
