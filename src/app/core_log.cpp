/*
 * Routes the core's log lines into Qt's logging categories. InstallCoreLog applies the
 * environment's request as a filter rule first, because the check after it reads the state that
 * rule changes; with info off in all three categories the core gets an empty sink.
 */
#include "app/core_log.h"

#include "core/log.h"

namespace rpl::app {

Q_LOGGING_CATEGORY(lcHttp, "rpl.http", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSql, "rpl.sql", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFile, "rpl.arquivo", QtWarningMsg)

namespace {

const QLoggingCategory& CategoryOf(log::Topic topic) {
    switch (topic) {
        case log::Topic::kHttp:
            return lcHttp();
        case log::Topic::kSql:
            return lcSql();
        case log::Topic::kFile:
            break;
    }
    return lcFile();
}

}  // namespace

void InstallCoreLog() {
    if (log::AskedByEnvironment())
        QLoggingCategory::setFilterRules(QStringLiteral("rpl.*.info=true"));
    if (!lcHttp().isInfoEnabled() && !lcSql().isInfoEnabled() && !lcFile().isInfoEnabled()) {
        log::SetSink({});
        return;
    }
    // Called from the search's own threads too: Qt's message output is safe there.
    log::SetSink([](log::Topic topic, std::string_view line) {
        const QLoggingCategory& category = CategoryOf(topic);
        // One enabled category is enough to install the sink, so each line is still checked
        // against its own.
        if (category.isInfoEnabled())
            QMessageLogger(nullptr, 0, nullptr, category.categoryName()).info().noquote()
                << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    });
}

}  // namespace rpl::app
