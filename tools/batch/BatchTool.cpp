#include "batch/BatchTool.hpp"

#include "batch/LocalBatch.hpp"
#include "foundation/InputError.hpp"

#include <fstream>

namespace tavo {

int BatchTool::run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool errIsTerminal) {
    BatchOptions options;
    try {
        options = BatchOptions::parse(arguments);
    } catch (const InputError& error) {
        err << error.what() << "\n";
        return kExitUsage;
    }
    if (options.help) {
        out << BatchOptions::usage();
        return kExitOk;
    }
    if (options.mpi) {
        err << "tavo-batch: --mpi: this tavo-batch was built without MPI\n";
        return kExitUsage;
    }
    return runTable(options, out, err, errIsTerminal,
                    [&options](ResultsTable& table, BatchProgress& progress) {
                        LocalBatch::run(options, table, progress);
                    });
}

int BatchTool::runTable(const BatchOptions& options, std::ostream& out, std::ostream& err,
                        bool errIsTerminal, const Scheduler& schedule) {
    std::ofstream file;
    if (!options.output.empty()) {
        file.open(options.output, std::ios::binary | std::ios::trunc);
        if (!file) {
            err << "tavo-batch: " << options.output.string()
                << ": cannot create the results file\n";
            return kExitUsage;
        }
    }
    std::ostream& tableStream = options.output.empty() ? out : file;
    ResultsTable table(tableStream);
    BatchProgress progress(err, static_cast<int>(options.runs.size()), errIsTerminal);
    schedule(table, progress);
    progress.done();
    if (file.is_open())
        file.close();
    if (!tableStream) {
        err << "tavo-batch: "
            << (options.output.empty() ? std::string("standard output") : options.output.string())
            << ": cannot write the results\n";
        return kExitUsage;
    }
    return progress.failed() > 0 ? kExitRunFailed : kExitOk;
}

} // namespace tavo
