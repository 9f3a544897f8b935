// rpl_zavok-cli: the maintenance and query commands without a window. Each command group adds
// its subcommands to the one CLI11 app; the entry runs in-process so tests capture its streams.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "cli/result_writer.h"
#include "core/queries/searches.h"
#include "core/store/result_set.h"
#include "core/store/store.h"
#include "core/text/tsv.h"

namespace rpl::cli {

// Exit status of every command: 1 only when a query found nothing ("Não foram encontrados
// resultados" on stderr); 2 for input refused before any work, whether typed or read from
// rpl_zavok.ini; 3 when the store, a file or the network failed.
enum Status : int { kDone = 0, kNothingFound = 1, kRefused = 2, kFailed = 3 };

// An input the command refuses (usage, or an edit's "ERRO - " message): exit status 2.
class Refused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Context {
    std::ostream& out;
    std::ostream& err;
    // Where cs.sss and rpl_zavok.ini are looked for: beside the program, or the data folder the
    // environment names (settings/data_folder.h).
    std::filesystem::path programDir;
    std::string base = {};                 // --base, empty: cs.sss beside the program
    std::optional<int> fuso = {};          // --fuso
    std::optional<std::string> hora = {};  // --hora
    std::optional<std::string> data = {};  // --data
    int status = kDone;
    std::filesystem::path moduleDir =
        {};                        // the program's own folder, which holds the report module
    Format format = Format::kTsv;  // --resultado
    bool quiet = false;            // --quiet: no counts, no progress
    bool verbose = false;          // --verbose: the log on stderr
    std::map<const CLI::App*, std::function<int()>> actions = {};  // what each command runs

    std::filesystem::path StorePath() const;
    // Refuses, before any work, a file to write (the value of `option`) that is one of the
    // store's files: the store, its -wal, -shm or -journal, by name, through links or by inode.
    void RefuseStoreTarget(std::string_view option, const std::filesystem::path& target) const;
    Store OpenStore() const;
    // --fuso, else key Texto of rpl_zavok.ini beside the program, else 0.
    int Fuso() const;
    // --hora (else key Hora of rpl_zavok.ini) and --data; Refused for an unreadable date.
    TimeView View() const;
    // After a query: the aerodromes shown in Fuso for want of a zone, and with --data the
    // flights kept whose validity dates cannot be read, once each on stderr.
    void ReportView(const TimeView& view, const ResultSet& rows) const;
    // The same notes gathered beforehand: the aerodromes without a zone (sorted, once each) and
    // the count of unreadable validity dates.
    void ReportView(const TimeView& view, std::span<const std::string> withoutZone,
                    std::size_t unreadableDates) const;
    // A line on stderr that only tells how things went (a count, progress): --quiet drops it.
    void Note(std::string_view text) const;
    // After a query: "Número de vôos encontrados: N" (a note), or "Não foram encontrados
    // resultados", which explains the exit status 1 and is always written.
    void ReportFound(std::size_t rows) const;
    // The writer of this run's result table.
    ResultWriter Writer() const { return ResultWriter(out, format); }
};

// An entry as the window's edit takes it (capitals), refused when it holds more than the edit's
// maxChars characters: a longer value is never cut to another one. `name` names it in the message.
std::string Entry(std::string_view text, std::size_t maxChars, std::string_view name);

// A command's work; its return value is the exit status. It runs once the whole command line
// is read. rpl::Error thrown inside gives 3, Refused gives 2, each with its text on stderr.
using Action = std::function<int()>;
void SetAction(CLI::App* command, Context& ctx, Action action);

// Writes a result in the format asked for (--resultado): a header with the layout's field
// names, then one line per row. Yields kNothingFound when there is no row.
int WriteResult(const Context& ctx, const ResultSet& rows, std::span<const GridColumn> layout);

// A result written as WriteResult writes it, a chunk at a time as the query hands the chunks
// over (SearchInChunks), so that the rows are never held all at once. The header goes with the
// first chunk: a query that fails before writes no table.
class ChunkedResult {
  public:
    ChunkedResult(const Context& ctx, std::span<const GridColumn> layout, const TimeView& view);
    void Add(const ResultSet& chunk);
    // The same for rows formatted on the threads that read them (valid while this lives), or
    // nothing where the format's rows are better formatted here.
    const RowTexts* Texts() const;
    // How the chunks are to be read for this format.
    ChunkedFetch Fetch() const;
    // Ends the table, then reports the view's notes and the count (ReportView, ReportFound);
    // yields the exit status.
    int End();

  private:
    // The view's notes of these rows (on any thread).
    void Notice(const ResultSet& rows);

    const Context& ctx_;
    std::span<const GridColumn> layout_;
    TimeView view_;
    ResultWriter writer_;
    bool begun_ = false;
    std::size_t rows_ = 0;
    std::set<std::string, std::less<>> withoutZone_;
    std::size_t unreadableDates_ = 0;
    std::mutex notes_;
    RowTexts rowTexts_;
    std::vector<std::string> texts_;  // the rows' text, formatted on several threads
};
using ::rpl::EscapeTsv;

// Standard output as the tool writes it: buffered, straight to a file descriptor, keeping the
// first write error so that the command can report it instead of exiting as if all was written.
class FdOutput : public std::streambuf {
  public:
    explicit FdOutput(int fd);
    ~FdOutput() override;
    int error() const { return error_; }  // errno of the first failed write, 0 when none

  protected:
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    bool Drain();
    int fd_;
    int error_ = 0;
    char buffer_[1 << 16];
};

// Flushes out and throws rpl::Error with the system's text when a write to it failed.
void CheckOutput(std::ostream& out);

// The command groups.
void AddStoreCommands(CLI::App& app, Context& ctx);        // criar, info
void AddSearchCommands(CLI::App& app, Context& ctx);       // voo, od, tipo, rota
void AddTimetableCommands(CLI::App& app, Context& ctx);    // timetable, sorteio
void AddAcquisitionCommands(CLI::App& app, Context& ctx);  // importar, carregar, baixar
void AddOutputCommands(CLI::App& app, Context& ctx);       // montar, exportar, estatisticas
void AddAerodromeCommands(CLI::App& app, Context& ctx);    // aerodromo
void AddPlanningCommands(CLI::App& app, Context& ctx);     // plano, partidas, planejar

// The tool's command line: its options and commands, whose actions write to ctx.
std::unique_ptr<CLI::App> MakeApp(Context& ctx);

// Runs the tool; yields the exit status.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
        const std::filesystem::path& programDir);

}  // namespace rpl::cli
