// The core's log in the window: Qt's categories rpl.http, rpl.sql, rpl.arquivo, off unless
// RPL_LOG=1 or the logging rules turn one on.
#include <gtest/gtest.h>

#include <QtCore/QLoggingCategory>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "app/core_log.h"
#include "core/acquisition/carrier_file.h"
#include "core/log.h"
#include "support/test_store.h"

namespace rpl::app {
namespace {

// One line as Qt handed it to Catch; category is empty when the context carried none.
struct Message {
    std::string category, text;
};
// Catch and Work hold this lock around messages. SetUp clears the list without it, before its own
// handler goes in.
std::mutex caught;
std::vector<Message> messages;

// Stands in for Qt's message handler and stores the text instead of printing it. A null category
// becomes "", because a std::string cannot be built from a null pointer.
void Catch(QtMsgType, const QMessageLogContext& context, const QString& text) {
    const std::lock_guard guard(caught);
    messages.push_back({context.category ? context.category : "", text.toStdString()});
}

class CoreLog : public ::testing::Test {
  protected:
    void SetUp() override {
        messages.clear();
        // Qt returns the handler it replaces; TearDown puts that one back.
        previous_ = qInstallMessageHandler(Catch);
    }
    void TearDown() override {
        qInstallMessageHandler(previous_);
        ::unsetenv("RPL_LOG");
        // Filter rules and the sink are process-wide, so a rule such as rpl.sql.info=true would
        // otherwise leak into the next case.
        QLoggingCategory::setFilterRules(QStringLiteral("rpl.*.info=false"));
        log::SetSink({});
    }
    // A query and a file read through the core, with the messages they gave.
    std::vector<Message> Work() {
        rpl::testing::TempDir dir;
        Store::Create(dir / "cs.sss");
        OpenFlightStore(dir / "cs.sss").Query("SELECT count(*) FROM cs");
        rpl::testing::WriteFile(dir / "GLO-CS.TXT", "nothing\r\n");
        IsCarrierFile(dir / "GLO-CS.TXT");
        // The copy is returned while the lock is held, so a late message cannot change the list
        // under it.
        const std::lock_guard guard(caught);
        return messages;
    }
    QtMessageHandler previous_ = nullptr;
};

TEST_F(CoreLog, CategoriesOffUnlessAskedFor) {
    struct Case {
        const char* environment;  // RPL_LOG
        const char* rules;        // as QT_LOGGING_RULES would give them
        std::vector<std::string> categories;
    } cases[] = {
        {nullptr, nullptr, {}},
        {"0", nullptr, {}},
        {"1", nullptr, {"rpl.sql", "rpl.arquivo"}},
        {nullptr, "rpl.arquivo.info=true", {"rpl.arquivo"}},
        {nullptr, "rpl.sql.info=true", {"rpl.sql"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment ? c.environment : "-") + " " +
                     (c.rules ? c.rules : "-"));
        // Each case starts afresh. TearDown has to come first: a second SetUp alone would save
        // Catch itself as the previous handler.
        TearDown();
        SetUp();
        if (c.environment) ::setenv("RPL_LOG", c.environment, 1);
        if (c.rules) QLoggingCategory::setFilterRules(QString::fromUtf8(c.rules));
        InstallCoreLog();
        EXPECT_EQ(log::On(), !c.categories.empty());
        std::vector<std::string> seen;
        for (const Message& m : Work()) {
            if (m.category.rfind("rpl.", 0) != 0) continue;  // Qt's own
            // Runs of one category collapse into one entry: sql, sql, arquivo gives {sql,
            // arquivo}. A later return to sql would add a third entry, so the order is checked
            // too.
            if (seen.empty() || seen.back() != m.category) seen.push_back(m.category);
            const std::string prefix = m.category == "rpl.sql" ? "sql: " : "arquivo: ";
            EXPECT_EQ(m.text.rfind(prefix, 0), 0u) << m.category << ": " << m.text;
        }
        EXPECT_EQ(seen, c.categories);
    }
}

}  // namespace
}  // namespace rpl::app
