/*
 * Runs a handler and turns whatever it throws into a box, testing for a cancel before the general
 * exceptions, so nothing the handler throws reaches the caller.
 */
#include "app/error_boundary.h"

#include <exception>

#include "app/dialogs.h"
#include "core/progress.h"

namespace rpl::app {

void RunGuarded(Dialogs& dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const rpl::Cancelled&) {
        dialogs.Message(QStringLiteral("Operação cancelada; nada foi alterado."));
    } catch (const std::exception& e) {
        dialogs.Error(QString::fromUtf8(e.what()));
    } catch (...) {
        dialogs.Error(QStringLiteral("Erro desconhecido"));
    }
}

}  // namespace rpl::app
