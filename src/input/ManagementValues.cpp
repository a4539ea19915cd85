/*
 * Reads three amounts in a fixed order from one token stream, each held to a range from 0 to an
 * upper limit. The collecting read does the work; the throwing one runs it with a problem list of
 * its own and raises the first entry.
 */
#include "input/ManagementValues.hpp"

#include "input/FieldReader.hpp"

#include <optional>

namespace tavo {

namespace {

constexpr double kMaxCost = 100000.0;    // $/acre
constexpr double kMaxLintPrice = 1000.0; // $/lb

} // namespace

ManagementValues ManagementValues::read(const std::filesystem::path& path,
                                        const std::string& name) {
    InputProblems problems;
    ManagementValues values = read(path, name, problems);
    problems.throwFirst();
    return values;
}

ManagementValues ManagementValues::read(const std::filesystem::path& path, const std::string& name,
                                        InputProblems& problems) {
    ManagementValues values;
    // Built inside the attempt but needed after it, hence the optional. If building it fails, the
    // values go back as zeros.
    std::optional<TokenReader> tokens;
    if (!problems.attempt([&] { tokens.emplace(path, name); }))
        return values;
    TokenReader& input = *tokens;
    FieldReader field(input, problems);
    field([&] {
        values.pestConsultantCost =
            input.nextDouble("the pest consultant cost ($/acre)", 0.0, kMaxCost);
    });
    field([&] {
        values.managementConsultantCost =
            input.nextDouble("the management consultant cost ($/acre)", 0.0, kMaxCost);
    });
    field(
        [&] { values.lintPrice = input.nextDouble("the lint price ($/lb)", 0.0, kMaxLintPrice); });
    return values;
}

} // namespace tavo
