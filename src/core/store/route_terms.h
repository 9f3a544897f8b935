// The words of the routes and the flights that hold each: what lets a route search look at the
// few flights whose route may match instead of reading every flight.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rpl {

class Store;

// The words of flights as they are stored, one after the other (linha ascending), held until
// Write.
class RouteTermsBuilder {
  public:
    RouteTermsBuilder();
    ~RouteTermsBuilder();
    RouteTermsBuilder(const RouteTermsBuilder&) = delete;
    RouteTermsBuilder& operator=(const RouteTermsBuilder&) = delete;
    // `whole`: the whole route as the search reads it. The words are those of the whole route,
    // and of the cut route where its words are not the whole route's first ones, so that they
    // serve the searches of both.
    void Add(std::int64_t linha, std::string_view rota, std::string_view whole);
    // Replaces the store's words with these and marks them as matching cs.
    void Write(Store& store);
    // Adds these words to the store's, which matched cs before these flights were stored after
    // its others, and marks them as matching cs. False where that cannot be done (a word kept
    // without its flights needs them now, or a linha is not after the stored ones): then the
    // store's words are not current, and a rebuild replaces them.
    bool Append(Store& store);

  private:
    struct Index;
    std::unique_ptr<Index> index_;
};

// Rebuilds the words of every flight's routes from cs and marks them as matching
// cs. Call it inside the write transaction that changed cs.
void RebuildRouteTerms(Store& store);

// Whether the words match cs: a store without them, or one whose flights changed since they were
// built (by hand, say), has none to use.
bool RouteTermsCurrent(const Store& store);

// The linhas of the flights whose route may contain the user's text ("%" its only wildcard), in
// ascending order: every flight the pattern matches is among them; the pattern itself decides.
// Nothing when the words cannot narrow the search: they are not current, the text has no
// space-free piece of three characters or more, the text is not read by the engine byte for
// byte as written, or its flights are too many of all for looking them up one by one to beat
// reading them all.
std::optional<std::vector<std::int64_t>> RouteCandidateLinhas(const Store& store,
                                                              std::string_view text);
// The same as a JSON array.
std::optional<std::string> RouteCandidates(const Store& store, std::string_view text);
// "[1,2,3]": a list of flights as a statement takes it (json_each).
std::string JsonLinhas(std::span<const std::int64_t> linhas);

}  // namespace rpl
