#include "cli/cli.h"

#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <thread>

#include "cli/completion.h"
#include "cli/messages.h"
#include "core/aerodromes/local_time.h"
#include "core/error.h"
#include "core/files/store_files.h"
#include "core/log.h"
#include "core/planning/operating_date.h"
#include "core/queries/flight_store.h"
#include "core/settings/data_folder.h"
#include "core/settings/settings.h"
#include "core/text/edit_text.h"
#include "core/version.h"

namespace rpl::cli {

// A given --base is used as typed, so a relative path resolves against the working directory and
// not against programDir.
std::filesystem::path Context::StorePath() const {
    return base.empty() ? programDir / Store::kFileName : std::filesystem::path(base);
}

Store Context::OpenStore() const { return OpenFlightStore(StorePath()); }

void Context::RefuseStoreTarget(std::string_view option,
                                const std::filesystem::path& target) const {
    if (auto clash = StoreFileClash(target, StorePath()))
        throw Refused(fmt::format("{} {}: {}", option, target.string(), *clash));
}

int Context::Fuso() const {
    if (fuso) return *fuso;
    const auto file = programDir / kSettingsFileName;
    const std::string texto = LoadSettings(file).texto;
    try {
        return StoredFuso(texto);
    } catch (const Error&) {
        // A stored value is input like a typed one: refused, with where it was read.
        throw Refused(StoredOffsetRefused(file.string(), texto));
    }
}

TimeView Context::View() const {
    const int offset = Fuso();
    const bool aerodrome =
        hora ? *hora == "aerodromo" : LoadAerodromeTime(programDir / kSettingsFileName);
    std::optional<std::chrono::sys_days> day;
    if (data) {
        // hoje and amanha are the user's calendar, at Fuso.
        const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now() -
                                                                 std::chrono::hours(offset));
        day = ParseDateOption(*data, today);
        if (!day) throw Refused(kDateOption);
    }
    return {offset, aerodrome ? TimeMode::Aerodromo : TimeMode::Fuso, day};
}

void Context::ReportView(const TimeView& view, const ResultSet& rows) const {
    const std::vector<std::string> unknown =
        view.mode == TimeMode::Aerodromo ? AerodromesWithoutZone(rows) : std::vector<std::string>();
    ReportView(view, unknown, view.date ? CountUnreadableDates(rows) : 0);
}

void Context::ReportView(const TimeView& view, std::span<const std::string> withoutZone,
                         std::size_t unreadableDates) const {
    if (view.mode == TimeMode::Aerodromo && !withoutZone.empty()) {
        err << kNoZoneAerodromes << view.fuso << ":";
        for (const auto& code : withoutZone) err << ' ' << code;
        err << '\n';
    }
    if (view.date && unreadableDates != 0) err << kUnreadableDates << unreadableDates << '\n';
}

std::string Entry(std::string_view text, std::size_t maxChars, std::string_view name) {
    if (EditLength(text) > maxChars) throw Refused(LongerThanField(name, maxChars));
    return EditText(text, maxChars);
}

void Context::Note(std::string_view text) const {
    if (!quiet) err << text << '\n';
}

void Context::ReportFound(std::size_t rows) const {
    if (rows == 0)
        err << kNoResultsText << '\n';
    else
        Note(FoundText(rows));
}

void SetAction(CLI::App* command, Context& ctx, Action action) {
    ctx.actions[command] = std::move(action);
}

namespace {

// A command's action with its failures turned into the exit status and a message.
int RunAction(const Context& ctx, const Action& action) {
    try {
        return action();
    } catch (const Refused& e) {
        ctx.err << InPortuguese(e.what()) << '\n';
        return kRefused;
    } catch (const std::exception& e) {
        ctx.err << InPortuguese(e.what()) << '\n';
        return kFailed;
    }
}

}  // namespace

FdOutput::FdOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }

// A destructor cannot report a failure, so whoever needs to know must flush and check the stream
// before this runs.
FdOutput::~FdOutput() { Drain(); }

// Writes out all that is pending. After a first failure the loop is never entered again: later
// bytes are dropped, each call yields false and error_ keeps the original errno.
bool FdOutput::Drain() {
    const char* at = pbase();
    while (error_ == 0 && at < pptr()) {
        const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
        // A signal that arrives before any byte is written is no failure; the same range is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno and would repeat forever, so it counts as EIO.
            error_ = n < 0 ? errno : EIO;
            break;
        }
        // write may take less than asked: of 65536 bytes with 4096 taken, the next turn starts at
        // byte 4096 with 61440 left.
        at += n;
    }
    // The buffer is emptied after a failure too, so the put pointer can never run past its end.
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0;
}

// Called when the buffer is full. Draining makes room, then c becomes the first byte of the empty
// buffer; an eof argument asks for the drain alone. not_eof keeps the success value distinct from
// eof.
FdOutput::int_type FdOutput::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

// The -1 makes the owning stream set badbit on flush, which is what CheckOutput sees.
int FdOutput::sync() { return Drain() ? 0 : -1; }

void CheckOutput(std::ostream& out) {
    out.flush();
    if (out.good()) return;
    // A stream over another kind of buffer has no stored errno, so its failure is reported as EIO.
    const auto* fd = dynamic_cast<const FdOutput*>(out.rdbuf());
    throw Error(fmt::format("Erro ao gravar a saída: {}",
                            std::strerror(fd && fd->error() ? fd->error() : EIO)));
}

namespace {

void BeginLayout(ResultWriter& writer, std::span<const GridColumn> layout) {
    std::vector<std::string> names;
    for (const GridColumn& c : layout) names.emplace_back(c.field);
    writer.Begin(std::move(names));
}

// A result of this many rows or more is formatted on several threads at once, each a share of
// its rows into a text of its own, the texts written in order.
constexpr std::size_t kSharedRows = 8192;
constexpr std::size_t kMostFormatThreads = 4;
// The rows each of them formats before the texts are written.
constexpr std::size_t kRoundRows = 4096;

// The rows in the layout's columns (a column the rows lack: empty cells); `texts`: the texts
// formatted into, kept from chunk to chunk so that their memory is taken once.
std::vector<int> LayoutIndex(const ResultSet& rows, std::span<const GridColumn> layout) {
    std::vector<int> index;
    for (const GridColumn& c : layout) index.push_back(rows.columnIndex(c.field));
    return index;
}

// Row r's text appended; `index`: LayoutIndex, `cells` room for as many cells.
void AppendLayoutRow(const ResultWriter& writer, const ResultSet& rows, std::span<const int> index,
                     std::size_t r, std::span<std::string_view> cells, std::string& text,
                     bool first) {
    for (std::size_t i = 0; i < index.size(); ++i)
        cells[i] =
            index[i] >= 0 ? rows.value(r, static_cast<std::size_t>(index[i])) : std::string_view();
    writer.AppendRow(text, cells, first);
}

void WriteRows(ResultWriter& writer, const ResultSet& rows, std::span<const GridColumn> layout,
               std::vector<std::string>& texts) {
    const std::vector<int> index = LayoutIndex(rows, layout);
    const auto format = [&](std::size_t from, std::size_t to, std::string& text) {
        std::vector<std::string_view> cells(layout.size());
        for (std::size_t r = from; r < to; ++r)
            AppendLayoutRow(writer, rows, index, r, cells, text, writer.rowsWritten() + r == 0);
    };
    const std::size_t n = rows.rowCount();
    const std::size_t threads = std::min(kMostFormatThreads, n / kSharedRows);
    texts.resize(std::max<std::size_t>(texts.size(), std::max<std::size_t>(threads, 1)));
    for (std::string& text : texts) text.clear();
    if (threads < 2 || rows.paged()) {
        std::string& text = texts.front();
        for (std::size_t from = 0; from < n; from += kSharedRows) {
            text.clear();
            const std::size_t to = std::min(n, from + kSharedRows);
            format(from, to, text);
            writer.Rows(text, to - from);
        }
        return;
    }
    // A round of rows at a time, so that a chunk's whole text is never held beside its rows
    // (10M flights, rota UR48 in JSON: 65,536 rows' text is 17 MB).
    const std::size_t round = threads * kRoundRows;
    for (std::size_t first = 0; first < n; first += round) {
        const std::size_t m = std::min(round, n - first);
        const auto at = [&](std::size_t t) { return first + m * t / threads; };
        for (std::string& text : texts) text.clear();
        {
            std::vector<std::jthread> others;
            for (std::size_t t = 1; t < threads; ++t)
                others.emplace_back([&, t] { format(at(t), at(t + 1), texts[t]); });
            format(at(0), at(1), texts[0]);
        }
        for (std::size_t t = 0; t < threads; ++t) writer.Rows(texts[t], at(t + 1) - at(t));
    }
}

}  // namespace

int WriteResult(const Context& ctx, const ResultSet& rows, std::span<const GridColumn> layout) {
    ResultWriter writer = ctx.Writer();
    BeginLayout(writer, layout);
    std::vector<std::string> texts;
    WriteRows(writer, rows, layout, texts);
    writer.End();
    return rows.empty() ? kNothingFound : kDone;
}

ChunkedResult::ChunkedResult(const Context& ctx, std::span<const GridColumn> layout,
                             const TimeView& view)
    : ctx_(ctx), layout_(layout), view_(view), writer_(ctx.out, ctx.format) {
    std::vector<std::string> names;
    for (const GridColumn& c : layout_) names.emplace_back(c.field);
    writer_.Prepare(std::move(names));
    rowTexts_.format = [this](const ResultSet& rows, std::string& text,
                              std::vector<std::size_t>& ends) {
        const std::vector<int> index = LayoutIndex(rows, layout_);
        std::vector<std::string_view> cells(layout_.size());
        for (std::size_t r = 0; r < rows.rowCount(); ++r) {
            AppendLayoutRow(writer_, rows, index, r, cells, text, false);
            ends.push_back(text.size());
        }
        Notice(rows);
    };
    // Blocks of a quarter megabyte or more come from the system and go back to it, so that the
    // allocator's arenas keep no freed room beside the text held (10M flights, rota UR48: 169-173
    // MB at the peak against 204-213 MB; for the chunks written as they are read it costs time).
    // The threads that read and format share twelve arenas instead of the four set at the start,
    // whose locks they waited on (twelve threads, an arena each: 1M flights, rota UR48: 54 -> 49
    // ms; 10M 353 -> 337 ms, 168-169 MB at the peak); the allocator takes the limit when it first
    // makes an arena for a thread, so where threads ran before, the four stay.
    rowTexts_.holding = [] {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        mallopt(M_ARENA_MAX, 12);
    };
    rowTexts_.write = [this](std::string_view text, std::size_t rows) {
        if (!std::exchange(begun_, true)) BeginLayout(writer_, layout_);
        writer_.LaterRows(text, rows);
        rows_ += rows;
    };
}

const RowTexts* ChunkedResult::Texts() const {
    // A JSON row is an object of its own, made and freed cell by cell: on the many threads that
    // read the rows they wait on the allocator's arenas (1M flights, rota UR48 on eight: 0.21 s
    // against 0.14 s on four threads after them).
    return ctx_.format == Format::kJson ? nullptr : &rowTexts_;
}

ChunkedFetch ChunkedResult::Fetch() const {
    ChunkedFetch how;
    // A JSON row's text is twice a TSV row's, and two chunks are held while the next is read
    // (10M flights, rota UR48 in JSON: 184-190 MB at the peak with 65,536 rows a chunk, 160-163
    // MB with half as many, in the same time).
    if (ctx_.format == Format::kJson) how.chunkRows /= 2;
    return how;
}

void ChunkedResult::Notice(const ResultSet& rows) {
    if (view_.mode != TimeMode::Aerodromo && !view_.date) return;
    const std::lock_guard lock(notes_);
    if (view_.mode == TimeMode::Aerodromo)
        for (std::string& code : AerodromesWithoutZone(rows)) withoutZone_.insert(std::move(code));
    if (view_.date) unreadableDates_ += CountUnreadableDates(rows);
}

void ChunkedResult::Add(const ResultSet& chunk) {
    if (!std::exchange(begun_, true)) BeginLayout(writer_, layout_);
    WriteRows(writer_, chunk, layout_, texts_);
    // The chunk's room, freed on this thread into the arenas of the threads that read it, goes
    // back to the system: each of a dozen arenas would otherwise keep about a chunk's worth.
    if (chunk.rowCount() >= kSharedRows) malloc_trim(0);
    rows_ += chunk.rowCount();
    Notice(chunk);
}

int ChunkedResult::End() {
    if (!std::exchange(begun_, true)) BeginLayout(writer_, layout_);
    writer_.End();
    const std::vector<std::string> withoutZone(withoutZone_.begin(), withoutZone_.end());
    ctx_.ReportView(view_, withoutZone, unreadableDates_);
    ctx_.ReportFound(rows_);
    return rows_ == 0 ? kNothingFound : kDone;
}

std::unique_ptr<CLI::App> MakeApp(Context& ctx) {
    auto made = std::make_unique<CLI::App>(
        "rpl_zavok-cli: consulta e manutenção dos voos da AVORIN sem a janela", "rpl_zavok-cli");
    CLI::App& app = *made;
    TranslateHelp(app);
    app.footer(HelpFooter());
    app.option_defaults()->always_capture_default()->group("Opções");
    app.group("Comandos");
    app.set_help_flag("-h,--help", "mostra esta ajuda e sai");
    app.set_version_flag("-V,--version", "rpl_zavok-cli " + std::string(kVersion),
                         "mostra a versão e sai");

    // The options of the tool may also follow the command: rpl_zavok-cli voo GLO --quiet.
    app.fallthrough();
    app.add_option("--base", ctx.base, "o banco de dados (padrão: cs.sss ao lado do programa)");
    app.add_option("--fuso", ctx.fuso,
                   "o fuso, de -14 a 14 (padrão: chave Texto de rpl_zavok.ini, senão 0)")
        // The window's rule for a typed offset, so both refuse and accept the same texts.
        ->transform(CLI::Validator(
            [](std::string& text) {
                try {
                    text = std::to_string(ParseFuso(text));
                    return std::string();
                } catch (const Error&) {
                    return NotAnOffset(text);
                }
            },
            "FUSO"));
    app.add_option("--hora", ctx.hora,
                   "fuso: um só fuso; aerodromo: a hora local de cada aeródromo (padrão: chave "
                   "Hora de rpl_zavok.ini, senão fuso)")
        ->check(CLI::IsMember({"fuso", "aerodromo"}));
    app.add_option("--data", ctx.data,
                   "só os voos que operam na data local de partida: AAAA-MM-DD, hoje ou amanha");
    app.add_option_function<std::string>(
           "--resultado", [&ctx](const std::string& name) { ctx.format = *FormatNamed(name); },
           "o formato das tabelas de resultado: tsv (padrão), csv ou json")
        ->check(CLI::IsMember({"tsv", "csv", "json"}));
    app.add_flag("-q,--quiet", ctx.quiet,
                 "sem as linhas de contagem (\"Número de vôos encontrados\") e de progresso");
    app.add_flag("-v,--verbose", ctx.verbose,
                 "escreve na saída de erros cada pedido HTTP, cada instrução SQL de uma busca com "
                 "o seu tempo e cada arquivo lido (o mesmo que RPL_LOG=1)");
    app.require_subcommand(1);
    AddStoreCommands(app, ctx);
    AddSearchCommands(app, ctx);
    AddTimetableCommands(app, ctx);
    AddAcquisitionCommands(app, ctx);
    AddOutputCommands(app, ctx);
    AddAerodromeCommands(app, ctx);
    AddPlanningCommands(app, ctx);
    TranslateTypeNames(app);
    return made;
}

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
        const std::filesystem::path& programDir) {
    Context ctx{out, err, DataFolder(programDir)};
    ctx.moduleDir = programDir;
    if (argc >= 2 && argv[1] == kCompleteOption) {
        Complete(ctx, std::vector<std::string>(argv + 2, argv + argc));
        return kDone;
    }
    const auto made = MakeApp(ctx);
    CLI::App& app = *made;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kDone;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << '\n';
        return kDone;
    } catch (const CLI::ParseError& e) {
        err << ParserMessage(e) << '\n';
        return kRefused;
    }
    // The log lasts this run only: its lines go to this run's stderr.
    struct Log {
        explicit Log(std::ostream& err) {
            log::SetSink([&err](log::Topic, std::string_view line) { err << line << std::endl; });
        }
        ~Log() { log::SetSink({}); }
    };
    std::optional<Log> logging;
    if (ctx.verbose || log::AskedByEnvironment()) logging.emplace(err);
    for (const CLI::App* command : app.get_subcommands())
        if (auto it = ctx.actions.find(command); it != ctx.actions.end())
            ctx.status = RunAction(ctx, it->second);
    // Every command's last word: a result cut by a full disk or a closed pipe is no success.
    // A command that failed has said why already.
    try {
        CheckOutput(out);
    } catch (const std::exception& e) {
        if (ctx.status != kFailed) err << e.what() << '\n';
        return kFailed;
    }
    return ctx.status;
}

}  // namespace rpl::cli
