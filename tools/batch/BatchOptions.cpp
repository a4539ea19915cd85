/*
 * Turns the command line of the batch into checked options. One pass over the arguments collects
 * runs and switches, opening list files as it meets them; after it come the checks that need the
 * whole line, such as options that exclude each other and runs that name the same directory.
 * Problems are thrown as InputError, so a caller that gets options back without help set has at
 * least one run, no repeated directory and a job count of at least 1.
 */
#include "batch/BatchOptions.hpp"

#include "foundation/InputError.hpp"
#include "foundation/TokenReader.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

namespace tavo {

namespace {

// Appends the directories named in the file to runs, in file order, so lists and single
// directories can be mixed on one command line.
void readRunList(const std::filesystem::path& listFile, std::vector<std::filesystem::path>& runs) {
    std::ifstream in(listFile);
    if (!in)
        throwInputError(listFile.string(), 0, "cannot read the list of run directories");
    const std::filesystem::path base = listFile.parent_path();
    std::string line;
    while (std::getline(in, line)) {
        // The comment is cut before trimming, so a line with nothing but a comment counts as
        // blank. A directory name containing "#" cannot be listed.
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        // "\r" is trimmed as well, so a list with Windows line ends names the same directories.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        const std::size_t last = line.find_last_not_of(" \t\r");
        const std::filesystem::path run(line.substr(first, last - first + 1));
        // base is empty when the list was named without a directory; its entries are then already
        // relative to the working directory.
        runs.push_back(run.is_absolute() || base.empty() ? run : base / run);
    }
}

// Two runs in one directory would write the same files at the same time.
void refuseRepeatedRuns(const std::vector<std::filesystem::path>& runs) {
    std::map<std::filesystem::path, std::size_t> seen;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::filesystem::path resolved = BatchOptions::resolved(runs[i]);
        // emplace leaves an existing entry alone, so first->second is the index of the earlier
        // run, and the message can name both as they were typed, counted from 1.
        const auto [first, added] = seen.emplace(resolved, i);
        if (!added)
            throw InputError("tavo-batch: \"" + runs[i].string() + "\" (run " +
                             std::to_string(i + 1) + ") and \"" + runs[first->second].string() +
                             "\" (run " + std::to_string(first->second + 1) +
                             ") are the same run directory, " + resolved.string() +
                             ": a directory can be run only once");
    }
}

} // namespace

// Gives one spelling per directory, for finding repeated runs and for naming runs in the journal.
// Changing the result would change the names that the journal records.
std::filesystem::path BatchOptions::resolved(const std::filesystem::path& run) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(run, error);
    // Follows symbolic links in the part of the path that exists and accepts a rest that does not,
    // so two links to one directory compare equal and a missing directory still gets a name.
    std::filesystem::path path = std::filesystem::weakly_canonical(absolute, error);
    if (error)
        path = absolute;
    path = path.lexically_normal();
    // "runs/a/" ends in an empty file name and becomes "runs/a" below; the root has no file name
    // either and is returned as it is.
    if (path.has_filename() || path == path.root_path())
        return path;
    return path.parent_path(); // "dir/" is "dir"
}

BatchOptions BatchOptions::parse(const std::vector<std::string>& arguments) {
    BatchOptions options;
    bool outputGiven = false;
    bool onlyRuns = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the next argument as the option's value and moves i past it, so that the loop does
        // not read it again as a run or an option.
        const auto value = [&](const char* what) -> const std::string& {
            if (i + 1 >= arguments.size())
                throw InputError("tavo-batch: " + argument + " expects " + what);
            return arguments[++i];
        };
        // onlyRuns is tested first: after "--" even a name such as "-old" is a run.
        if (onlyRuns || argument.empty() || argument[0] != '-') {
            const std::filesystem::path run(argument);
            std::error_code error;
            // A path that does not exist is not a regular file, so it is kept as a run here and
            // not refused.
            if (std::filesystem::is_regular_file(run, error))
                readRunList(run, options.runs);
            else
                options.runs.push_back(run);
        } else if (argument == "--") {
            onlyRuns = true;
        } else if (argument == "-h" || argument == "--help") {
            // The loop goes on, so a later unknown option is still an error; only the checks after
            // the loop are skipped.
            options.help = true;
        } else if (argument == "-j" || argument == "--jobs" || argument.rfind("-j", 0) == 0) {
            // 0 stands for "not given", which works because a count below 1 is refused further
            // down.
            if (options.jobs != 0)
                throw InputError("tavo-batch: -j given twice");
            // "-j4" carries its number, here "4". "-j" is too short and "--jobs" has "-" as its
            // second character, so both take the next argument.
            const std::string text = argument.size() > 2 && argument[1] == 'j'
                                         ? argument.substr(2)
                                         : value("a number of seasons at a time");
            const std::optional<int> jobs = parseInt(text);
            if (!jobs || *jobs < 1)
                throw InputError("tavo-batch: -j expects a whole number of at least 1, found \"" +
                                 text + "\"");
            options.jobs = *jobs;
        } else if (argument == "--out" || argument == "-o") {
            if (outputGiven)
                throw InputError("tavo-batch: --out given twice");
            options.output = value("the name of the results file");
            // A flag of its own, since an empty name after --out would otherwise look like no
            // --out.
            outputGiven = true;
        } else if (argument == "--no-console") {
            options.keepConsole = false;
        } else if (argument == "--mpi") {
            options.mpi = true;
        } else if (argument == "--resume") {
            options.resume = true;
        } else {
            throw InputError("tavo-batch: unknown option \"" + argument +
                             "\" (see tavo-batch --help)");
        }
    }
    if (options.help)
        return options;
    // Must stay before the default for jobs is filled in; after that jobs is never 0 and --mpi
    // would be refused every time.
    if (options.mpi && options.jobs != 0)
        throw InputError("tavo-batch: -j does not apply with --mpi: every rank but 0 runs one "
                         "season at a time (start one rank per core)");
    if (options.runs.empty())
        throw InputError("tavo-batch: no run directory given (see tavo-batch --help)");
    if (options.resume && options.output.empty())
        throw InputError("tavo-batch: --resume needs --out: the finished rows are kept beside "
                         "the results file");
    refuseRepeatedRuns(options.runs);
    // hardware_concurrency may return 0 when the number is unknown; the batch then runs one season
    // at a time.
    if (options.jobs == 0)
        options.jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return options;
}

// A raw string, printed with its line breaks and spaces as they stand here. Options and exit
// statuses are repeated in it by hand and need changing along with parse.
const char* BatchOptions::usage() {
    return R"(Usage: tavo-batch [-j N] [--out RESULTS.csv [--resume]] [--no-console] RUN...
       mpirun -n K tavo-batch --mpi [--out RESULTS.csv [--resume]] [--no-console] RUN...
       tavo-batch --help

Runs the season of every run directory with the model of tavo, in this process, N seasons at
a time (default: one per core), and writes one row per run to RESULTS.csv (default: standard
output), in the order the runs were given: the run directory, its exit status (as tavo's),
the error message if any, the nine values of the season line and the wall time.

A RUN that is a file lists run directories, one per line ("#" starts a comment; relative
names are taken from the list's directory). Each run writes its files in its directory
exactly as tavo does; what tavo would print on standard output (the soil times) goes to
"tavo-console.txt" there (--no-console: nowhere), what it would print on standard error to
"tavo-messages.txt". A failing run is reported in its row; the others go on.

Progress is shown on standard error: a bar on a terminal, one line per run otherwise.

With --out, each run's row also goes to RESULTS.csv.journal as soon as its season ends;
the table is written at the end in one step, then RESULTS.csv.complete marks it whole.
--resume keeps the rows of the journal whose seasons were simulated and whose directories
are unchanged since, and runs the others. A directory given twice is refused. SIGINT or
SIGTERM stops the batch: no season starts any more, the finished rows are kept, and the
seasons still running are cut short.

With --mpi, rank 0 hands the run directories one at a time to the other ranks, each of which
runs one season at a time, and writes the table; the run directories must be reachable under
the same names on every node (a shared file system).

Exit status:
  0  every season was simulated (every run's status is 0)
  1  at least one run failed (its row tells how)
  2  the command line could not be used, or the results could not be written
  130, 143  stopped by SIGINT or SIGTERM (run again with --resume for the rest)
)";
}

} // namespace tavo
