// rpl_zavok-cli --completar WORD...: the words that may follow, for the shell's completion. The
// tool's own command line says which commands and options there are, so the completion never
// falls behind it; ICAO codes come from the store.
#include "cli/completion.h"

#include <ostream>
#include <set>

#include "core/store/like_pattern.h"
#include "core/text/ascii.h"

namespace rpl::cli {
namespace {

// Where an aerodrome code goes: these options, and these arguments of commands.
bool TakesIcao(const CLI::Option& option) {
    for (const char* name : {"de", "para", "dep"})
        for (const std::string& l : option.get_lnames())
            if (l == name) return true;
    const std::string& p = option.get_name(true, false);
    return p == "ICAO" || p == "ORIGIN" || p == "DEST";
}

// The values a check of the option names: "TEXTO:{fuso,aerodromo}" gives fuso and aerodromo.
std::vector<std::string> Members(const CLI::Option& option) {
    const std::string type = option.get_type_name();
    const std::size_t open = type.find('{'), close = type.find('}', open);
    std::vector<std::string> out;
    if (open == std::string::npos || close == std::string::npos) return out;
    std::string item;
    for (char c : type.substr(open + 1, close - open - 1)) {
        if (c == ',') {
            out.push_back(item);
            item.clear();
        } else {
            item.push_back(c);
        }
    }
    out.push_back(item);
    return out;
}

// The departure and arrival aerodromes of the store that begin with `prefix` (any case).
std::vector<std::string> Codes(const Context& ctx, const std::string& prefix) {
    std::vector<std::string> out;
    try {
        const Store store = ctx.OpenStore();
        store.QueryEach(std::string("SELECT trim(dep) FROM cs WHERE dep LIKE ?1") + kLikeEscape +
                            " UNION SELECT trim(dest) FROM cs WHERE dest LIKE ?1" + kLikeEscape +
                            " ORDER BY 1",
                        {LikePattern(UpperCase(prefix)) + "%"},
                        [&](std::span<const std::string_view> row) { out.emplace_back(row[0]); });
    } catch (const std::exception&) {
        // No store, or one that cannot be read: nothing to offer.
    }
    return out;
}

const CLI::Option* OptionNamed(const CLI::App& app, const std::string& word) {
    for (const CLI::Option* option : app.get_options())
        if (option->nonpositional() && option->check_name(word)) return option;
    return nullptr;
}

}  // namespace

void Complete(Context& ctx, std::span<const std::string> words) {
    const auto app = MakeApp(ctx);
    const std::string current = words.empty() ? std::string() : words.back();
    const std::span<const std::string> before =
        words.empty() ? words : words.subspan(0, words.size() - 1);
    const CLI::App* command = nullptr;
    const CLI::Option* pending = nullptr;  // an option waiting for its value
    std::size_t positional = 0;
    for (const std::string& word : before) {
        if (pending) {
            if (pending->check_name("--base")) ctx.base = word;
            pending = nullptr;
        } else if (word.size() > 1 && word[0] == '-') {
            if (word.find('=') != std::string::npos) continue;
            const CLI::Option* option = command ? OptionNamed(*command, word) : nullptr;
            if (!option) option = OptionNamed(*app, word);
            if (option && option->get_expected_min() > 0) pending = option;
        } else if (!command) {
            for (const CLI::App* c : app->get_subcommands({}))
                if (c->get_name() == word) command = c;
        } else {
            ++positional;
        }
    }

    std::vector<std::string> offered;
    const auto values = [&](const CLI::Option& option) {
        if (TakesIcao(option)) {
            offered = Codes(ctx, current);
            return;
        }
        for (const std::string& v : Members(option))
            if (v.starts_with(current)) offered.push_back(v);
    };
    if (pending) {
        values(*pending);
    } else if (current.starts_with("-")) {
        std::set<std::string> names;
        for (const CLI::App* from : {command, static_cast<const CLI::App*>(app.get())}) {
            if (!from) continue;
            for (const CLI::Option* option : from->get_options()) {
                for (const std::string& l : option->get_lnames()) names.insert("--" + l);
                for (const std::string& s : option->get_snames()) names.insert("-" + s);
            }
        }
        for (const std::string& n : names)
            if (n.starts_with(current)) offered.push_back(n);
    } else if (!command) {
        for (const CLI::App* c : app->get_subcommands({}))
            if (c->get_name().starts_with(current)) offered.push_back(c->get_name());
    } else {
        std::size_t index = 0;
        for (const CLI::Option* option : command->get_options()) {
            if (option->nonpositional()) continue;
            if (index++ == positional) values(*option);
        }
    }
    for (const std::string& word : offered) ctx.out << word << '\n';
}

}  // namespace rpl::cli
