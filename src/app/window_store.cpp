/*
 * Keeps the window's one optional connection and hands tasks a function that opens another on the
 * same path; while there is none, asking for a store throws an Error naming the file.
 */
#include "app/window_store.h"

#include "core/error.h"
#include "core/queries/flight_store.h"

namespace rpl::app {

void WindowStore::Open() { store_ = rpl::OpenFlightStore(file()); }

rpl::Store& WindowStore::get() {
    if (!store_) throw rpl::Error(MissingText());
    return *store_;
}

std::function<rpl::Store()> WindowStore::ForTask() const {
    // The path is copied, so the function needs neither this object nor its connection when it
    // runs. Without a store the error comes when the function is called, not here.
    if (store_) return [path = store_->path()] { return rpl::OpenFlightStore(path); };
    return [message = MissingText()]() -> rpl::Store { throw rpl::Error(message); };
}

std::string WindowStore::MissingText() const {
    return "O arquivo de dados não está aberto: " + file().string();
}

}  // namespace rpl::app
