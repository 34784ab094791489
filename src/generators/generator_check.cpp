// --check: every problem of each generator file, for its author.

#include <memory>
#include <optional>

#include "base/error_report.h"
#include "generator_file.h"
#include "generators/catalogue.h"
#include "generators/generator_files.h"

int check_generator_files(const std::vector<std::string>& paths)
{
    std::vector<std::string> taken = generator_names(built_in_generators());
    int status = 0;
    for (const std::string& path : distinct_files(paths)) {
        std::unique_ptr<Generator> generator;
        if (std::optional<FileProblem> problem = read_generator_file(path, taken, generator)) {
            report_error(problem->text());
            for (const std::string& other : problem->more)
                report_error(other);
            status = 2;
            continue;
        }
        taken.push_back(generator->name);
    }
    return status;
}
