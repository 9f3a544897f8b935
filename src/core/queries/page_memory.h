// What the search pages keep between runs in the settings file: the planning page's criteria as
// typed (section Planejar) and the route page's "rota completa" (key Completa of section Rota).
// Sections of their own; every other section and key stays as it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/queries/plan_search.h"

namespace rpl {

inline constexpr const char* kPlanSection = "Planejar";
inline constexpr const char* kRoutePageSection = "Rota";
inline constexpr const char* kWholeRouteKey = "Completa";

// Nothing kept: every criterion empty.
PlanTexts LoadPlanTexts(const std::filesystem::path& file);
bool LoadWholeRoute(const std::filesystem::path& file);

// Keeping them is a help for the next run, not the search itself: a settings file that cannot be
// written gives a warning to show instead of an error. Nothing when they were kept (a file that
// holds them already is left as it is).
std::optional<std::string> KeepPlanTexts(const std::filesystem::path& file, const PlanTexts& texts);
std::optional<std::string> KeepWholeRoute(const std::filesystem::path& file, bool whole);

}  // namespace rpl
