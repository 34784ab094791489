// --check: every problem of each generator file, for its author.

#include <memory>
#include <optional>

#include "generator_reading.h"
#include "generators/catalogue.h"
#include "generators/generator_files.h"

std::vector<std::string> generator_file_problems(const std::vector<std::string>& paths)
{
    std::vector<std::string> taken = generator_names(built_in_generators());
    std::vector<std::string> problems;
    for (const std::string& path : distinct_files(paths)) {
        std::unique_ptr<Generator> generator;
        if (std::optional<FileProblem> problem = read_generator_file(path, taken, generator)) {
            problems.push_back(problem->text());
            problems.insert(problems.end(), problem->more.begin(), problem->more.end());
            continue;
        }
        taken.push_back(generator->name);
    }
    return problems;
}
