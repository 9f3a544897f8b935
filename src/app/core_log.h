// The core's log in the window: Qt's logging categories rpl.http, rpl.sql and rpl.arquivo, at
// the info level, off unless RPL_LOG=1 or QT_LOGGING_RULES turns them on.
#pragma once

#include <QtCore/QLoggingCategory>

namespace rpl::app {

Q_DECLARE_LOGGING_CATEGORY(lcHttp)
Q_DECLARE_LOGGING_CATEGORY(lcSql)
Q_DECLARE_LOGGING_CATEGORY(lcFile)

// Turns the categories on for RPL_LOG=1, and hands the core a sink when any is on; otherwise
// the core's log stays off and costs nothing.
void InstallCoreLog();

}  // namespace rpl::app
