#include "events/EventSchedule.hpp"

#include "events/CultivationEvent.hpp"
#include "events/FertilizationEvent.hpp"
#include "events/IrrigationEvent.hpp"
#include "events/SprayEvent.hpp"
#include "foundation/Capacities.hpp"
#include "foundation/InputError.hpp"
#include "foundation/TokenReader.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {

namespace {

constexpr const char* kListingFile = "events.txt";
// Values an irrigation record must carry: ammonium and at least one solute (nitrate).
constexpr int kMinIrrigationValues = 2;

// The header's method token up to its first blank or apostrophe after any leading ones:
// 'Dripper' and Dripper both give Dripper.
std::string cutMethod(const std::string& token) {
    const std::size_t start = token.find_first_not_of(" '");
    if (start == std::string::npos)
        return {};
    const std::size_t end = token.find_first_of(" '", start);
    return token.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int readCount(TokenReader& input, const char* kind) {
    const std::string expected = std::string("the number of ") + kind + " records";
    const int count = input.nextInt(expected.c_str());
    if (count < 0)
        input.fail("expected " + expected + " (0 or more), found " + std::to_string(count));
    return count;
}

std::string recordName(const char* kind, int record) {
    return std::string(kind) + " record " + std::to_string(record);
}

} // namespace

EventSchedule::EventSchedule(const EventSeason& season) : season_(season) {
    readFertilization();
    readSpray();
    readIrrigation();
    readCultivation();
    sortByDay();
    discardBeforeStart();
    writeListing();
    costs_ = std::make_unique<ManagementCosts>(*this);
}

EventSchedule::~EventSchedule() = default;

std::optional<TokenReader> EventSchedule::openEventFile(const std::string& name,
                                                        const char* kind) const {
    const std::filesystem::path path = season_.directory.resolve(name);
    std::error_code error;
    if (name.empty() || !std::filesystem::exists(path, error)) {
        // A season without events of this kind, but a mistyped name must not pass unnoticed.
        season_.diagnostics << "tavo: " << kind << " file \"" << name << "\" not found: no " << kind
                            << " events in this run\n";
        return std::nullopt;
    }
    return TokenReader(path, name);
}

bool EventSchedule::isApplied(const ManagementEvent& event) const {
    return event.day() >= season_.startDay && event.day() <= season_.endDay;
}

void EventSchedule::readFertilization() {
    std::optional<TokenReader> input =
        openEventFile(season_.files.fertilizationFile(), "fertilization");
    if (!input)
        return;
    fertilizationCount_ = readCount(*input, "fertilization");
    for (int record = 1; record <= fertilizationCount_; ++record) {
        auto event = std::make_unique<FertilizationEvent>(*this);
        event->read(*input, recordName("fertilization", record));
        if (isApplied(*event))
            seasonNitrogen_ += event->amount() *
                               (event->percentNitrate() + event->percentAmmonium() +
                                event->percentOrganicNitrogen()) /
                               100.0;
        seasonEvents_.append(std::move(event));
    }
}

void EventSchedule::readSpray() {
    std::optional<TokenReader> input = openEventFile(season_.files.sprayFile(), "spray");
    if (!input)
        return;
    sprayCount_ = readCount(*input, "spray");
    for (int record = 1; record <= sprayCount_; ++record) {
        auto event = std::make_unique<SprayEvent>(*this);
        event->read(*input, recordName("spray", record));
        seasonEvents_.append(std::move(event));
    }
}

void EventSchedule::readIrrigation() {
    std::optional<TokenReader> input = openEventFile(season_.files.irrigationFile(), "irrigation");
    if (!input)
        return;
    const std::string token = input->next("the irrigation method");
    if (token.size() > static_cast<std::size_t>(kIrrigationMethodLength))
        input->fail("expected the irrigation method (at most " +
                    std::to_string(kIrrigationMethodLength) + " characters), found \"" + token +
                    "\"");
    irrigationMethodWord_ = cutMethod(token);
    irrigationCount_ = readCount(*input, "irrigation");
    irrigationValueCount_ = input->nextInt("the number of values of each irrigation record");
    if (irrigationValueCount_ < 0)
        input->fail("expected the number of values of each irrigation record (0 or more), found " +
                    std::to_string(irrigationValueCount_));

    const std::optional<IrrigationMethod> method = irrigationMethodNamed(irrigationMethodWord_);
    if (!method) {
        season_.warnings.addWarning("irrigation method incorrectly defined");
        return;
    }
    irrigationMethod_ = *method;
    for (int record = 1; record <= irrigationCount_; ++record) {
        auto event = std::make_unique<IrrigationEvent>(*this);
        event->read(*input, recordName("irrigation", record));
        // The soil takes the first value as ammonium and one more per soil solute (at least one).
        if (irrigationValueCount_ < kMinIrrigationValues)
            input->fail("expected " + std::to_string(kMinIrrigationValues) + " or more values in " +
                        recordName("irrigation", record) +
                        " (ammonium, then nitrate and any further solutes), found " +
                        std::to_string(irrigationValueCount_));
        seasonEvents_.append(std::move(event));
    }
}

void EventSchedule::readCultivation() {
    std::optional<TokenReader> input =
        openEventFile(season_.files.cultivationFile(), "cultivation");
    if (!input)
        return;
    cultivationCount_ = readCount(*input, "cultivation");
    for (int record = 1; record <= cultivationCount_; ++record) {
        auto event = std::make_unique<CultivationEvent>(*this);
        event->read(*input, recordName("cultivation", record));
        seasonEvents_.append(std::move(event));
    }
}

// Stable sort by day: an event moves ahead only past a later day, so the events of one day keep
// the order in which they were read (fertilization, spray, irrigation, cultivation; within a
// file, the record order).
void EventSchedule::sortByDay() {
    std::vector<std::unique_ptr<ListNode>> events = seasonEvents_.reset();
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return static_cast<const ManagementEvent&>(*a).day() <
               static_cast<const ManagementEvent&>(*b).day();
    });
    for (auto& event : events)
        seasonEvents_.append(std::move(event));
}

void EventSchedule::discardBeforeStart() {
    while (!seasonEvents_.isEmpty() &&
           static_cast<const ManagementEvent*>(seasonEvents_.head())->day() < season_.startDay)
        seasonEvents_.popFront();
}

void EventSchedule::writeListing() const {
    const std::filesystem::path path = season_.directory.resolve(kListingFile);
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        throwInputError(path.string(), 0, "cannot create the event listing");
    for (const ListNode* node = seasonEvents_.head(); node != nullptr; node = node->next()) {
        const auto& event = static_cast<const ManagementEvent&>(*node);
        event.print(out);
        out << event.day() << "\n\n";
    }
}

bool EventSchedule::collectToday(std::ostream* listing) {
    eventsToday_ = false;
    const int day = season_.clock.dayOfYear();
    while (!seasonEvents_.isEmpty() &&
           static_cast<const ManagementEvent*>(seasonEvents_.head())->day() == day) {
        eventsToday_ = true;
        const ManagementEvent& event =
            todayEvents_.append(seasonEvents_.popFrontAs<ManagementEvent>());
        if (listing != nullptr)
            event.print(*listing);
    }
    std::ofstream out(season_.directory.resolve(kListingFile), std::ios::app);
    out << day << " " << todayEvents_.count() << "\n";
    return eventsToday_;
}

ManagementEvent* EventSchedule::takeTodayEvent() {
    if (todayEvents_.isEmpty())
        return nullptr;
    return &dispatchedEvents_.append(todayEvents_.popFrontAs<ManagementEvent>());
}

void EventSchedule::clearToday() {
    // Today's list lets go of its events; they stay alive with the dispatched ones.
    for (auto& event : todayEvents_.reset())
        dispatchedEvents_.append(std::move(event));
}

} // namespace tavo
