/*
 * Packs a record into one string of length-prefixed fields and unpacks it again. Five fields come
 * first, in the order directory, status, error, wall time and outputs, and nine season values
 * follow only if there is a season line. decode tells the two shapes apart by their count, 5 or
 * 14, so a change to the order or number of fields in encode has to be made there too.
 */
#include "batch/RunRecord.hpp"

#include "foundation/TokenReader.hpp"

#include <charconv>
#include <cstdio>
#include <vector>

namespace tavo {

namespace {

// Every field as its length, ":" and its bytes, so that any text survives.
void appendField(std::string& out, std::string_view field) {
    // The text a:b becomes 3:a:b, and an empty field becomes "0:".
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

std::optional<std::vector<std::string>> splitFields(std::string_view text) {
    std::vector<std::string> fields;
    while (!text.empty()) {
        // text begins at a field boundary on each pass, so the first colon is the one after the
        // length, even if the field's own bytes hold colons.
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        std::size_t length = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + colon, length);
        // The digits have to reach right up to the colon, and the length must fit what is left: in
        // "5:abc" only 3 bytes follow, so it is refused.
        if (error != std::errc() || end != text.data() + colon || length > text.size() - colon - 1)
            return std::nullopt;
        fields.emplace_back(text.substr(colon + 1, length));
        text.remove_prefix(colon + 1 + length);
    }
    return fields;
}

} // namespace

std::string RunRecord::encode() const {
    std::string out;
    appendField(out, directory);
    appendField(out, std::to_string(status));
    appendField(out, error);
    char seconds[32];
    // 17 significant digits bring a double back exactly, unlike the three decimals of a table row.
    std::snprintf(seconds, sizeof seconds, "%.17g", wallSeconds);
    appendField(out, seconds);
    appendField(out, outputs);
    if (seasonLine) {
        for (const std::string& value : seasonLine->values())
            appendField(out, value);
    }
    return out;
}

std::optional<RunRecord> RunRecord::decode(std::string_view text) {
    const std::optional<std::vector<std::string>> fields = splitFields(text);
    constexpr std::size_t kFixed = 5;
    // An empty text splits into no fields at all and is refused here by the count.
    if (!fields || (fields->size() != kFixed && fields->size() != kFixed + SeasonLine::kValueCount))
        return std::nullopt;
    const std::vector<std::string>& f = *fields;
    const std::optional<int> status = parseInt(f[1]);
    const std::optional<double> seconds = parseDouble(f[3]);
    if (!status || !seconds)
        return std::nullopt;
    RunRecord record;
    record.directory = f[0];
    record.status = *status;
    record.error = f[2];
    record.wallSeconds = *seconds;
    record.outputs = f[4];
    if (f.size() > kFixed) {
        std::string line;
        for (std::size_t i = kFixed; i < f.size(); ++i)
            line += f[i] + " ";
        record.seasonLine = SeasonLine::parse(line);
        if (!record.seasonLine)
            return std::nullopt;
    }
    return record;
}

} // namespace tavo
