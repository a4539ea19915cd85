#include "batch/SeasonLine.hpp"

#include "input/RunList.hpp"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tavo {

namespace {

// A number as the run's stream output prints one; "nan" and "inf" included, since a season
// that went wrong is still worth seeing in the table.
bool isNumber(const std::string& token) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    return error == std::errc() && end == token.data() + token.size();
}

} // namespace

std::optional<SeasonLine> SeasonLine::parse(std::string_view text) {
    std::istringstream in{std::string(text)};
    SeasonLine line;
    std::string token;
    int count = 0;
    while (in >> token) {
        if (count == kValueCount || !isNumber(token))
            return std::nullopt;
        line.values_[static_cast<std::size_t>(count++)] = token;
    }
    if (count != kValueCount)
        return std::nullopt;
    return line;
}

std::optional<SeasonLine> SeasonLine::read(const std::filesystem::path& runDirectory) {
    std::string name;
    try {
        name = RunList::read(runDirectory / "Run.dat", "Run.dat").seasonLineFile();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const std::filesystem::path path(name);
    std::ifstream in(path.is_absolute() ? path : runDirectory / path, std::ios::binary);
    if (name.empty() || !in)
        return std::nullopt;
    return parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

} // namespace tavo
