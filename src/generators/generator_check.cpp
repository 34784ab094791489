// --check: every problem of each generator file, for its author.

#include <memory>
#include <optional>

#include "generator_reading.h"
#include "generators/catalogue.h"
#include "generators/generator_files.h"

FileCheck generator_file_problems(const std::vector<std::string>& paths)
{
    // Starts with the built-in names and grows by the name of each file read without a problem, so
    // a later file with the same name is refused.
    std::vector<std::string> taken = generator_names(built_in_generators());
    FileCheck check;
    std::vector<std::string>& problems = check.problems;
    // A file given twice is read once; otherwise its second reading would find its own name taken.
    for (const std::string& path : distinct_files(paths)) {
        std::unique_ptr<Generator> generator;
        if (std::optional<FileProblem> problem = read_generator_file(path, taken, generator)) {
            problems.push_back(problem->text());
            problems.insert(problems.end(), problem->more.begin(), problem->more.end());
            continue;
        }
        taken.push_back(generator->name);
        check.warnings.insert(check.warnings.end(), generator->warnings.begin(),
                              generator->warnings.end());
    }
    return check;
}
