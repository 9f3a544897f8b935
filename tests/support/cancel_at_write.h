// A cancel that comes while a statement runs, as a click on "Cancelar" comes while the engine
// works: the flag is raised from inside the statement at the `at`-th row a statement of the store
// writes (an insert, update or delete). The store's own handler is then what stops it.
#pragma once

#include <sqlite3.h>

#include "core/progress.h"
#include "core/store/store.h"

namespace rpl::testing {

class CancelAtWrite {
  public:
    CancelAtWrite(const Store& store, CancelFlag& flag, int at)
        : store_(store), flag_(flag), at_(at) {
        sqlite3_update_hook(store_.Handle(), &CancelAtWrite::Written, this);
    }
    ~CancelAtWrite() { sqlite3_update_hook(store_.Handle(), nullptr, nullptr); }
    CancelAtWrite(const CancelAtWrite&) = delete;
    CancelAtWrite& operator=(const CancelAtWrite&) = delete;

    // The rows written while it watched, the one that raised the flag and those after it.
    int writes() const { return writes_; }

  private:
    static void Written(void* self, int, const char*, const char*, sqlite3_int64) {
        auto* watch = static_cast<CancelAtWrite*>(self);
        if (++watch->writes_ == watch->at_) watch->flag_.Cancel();
    }

    const Store& store_;
    CancelFlag& flag_;
    int at_;
    int writes_ = 0;
};

}  // namespace rpl::testing
