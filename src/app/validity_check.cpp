#include "app/validity_check.h"

#include <QtCore/QThread>

#include "core/store/store.h"

namespace rpl::app {

ValidityCheck::ValidityCheck(std::filesystem::path store,
                             std::function<void(const rpl::EditionValidity&)> done) {
    thread_ = QThread::create([this, store = std::move(store), done = std::move(done)] {
        try {
            const rpl::Store own = rpl::Store::Open(store, {});
            // Read, not mapped: every page of the table it reads would count in the window's
            // memory until the reading ends (220 MB at a million flights, over a first search).
            const rpl::Store::Unmapped unmapped(own);
            const rpl::EditionValidity validity = rpl::ReadEditionValidity(own);
            QMetaObject::invokeMethod(
                this, [done, validity] { done(validity); }, Qt::QueuedConnection);
        } catch (const std::exception&) {
            // The status bar keeps the stored start, as the start-up wrote it.
        }
    });
    thread_->start();
}

ValidityCheck::~ValidityCheck() {
    thread_->wait();
    delete thread_;
}

}  // namespace rpl::app
