#include "generators/catalogue.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "generator_reading.h"
#include "generators/built_ins.h"

namespace {

std::vector<const Generator*>& catalogue()
{
    // A copy of the built-in list, made on the first call, so that adding to it leaves
    // built_in_generators() unchanged.
    static std::vector<const Generator*> all = built_in_generators();
    return all;
}

// The generator file of `text` may be the one named `wanted`: its name can
// stand in it only as written, or through an escape, or it is named for it.
bool may_name(const std::string& text, const std::string& path, const std::string& wanted)
{
    return text.find(wanted) != std::string::npos || text.find('\\') != std::string::npos ||
           file_stem(path) == wanted;
}

// Adds a generator read from a file after those there are.
void add_user_generator(std::unique_ptr<Generator> generator)
{
    static std::vector<std::unique_ptr<Generator>> read_from_files;
    // The raw pointer must be taken before the move empties `generator`. The static vector then
    // owns the object until the program ends, which keeps the catalogue's pointer valid.
    catalogue().push_back(generator.get());
    read_from_files.push_back(std::move(generator));
}

}  // namespace

const std::vector<const Generator*>& built_in_generators()
{
    static const std::vector<const Generator*> all = {
        &actor_generator(),
        &vehicle_generator(),
        &weapon_generator(),
        &guard_generator(),
    };
    return all;
}

const std::vector<const Generator*>& generators()
{
    return catalogue();
}

const Generator* find_generator(const std::string& name)
{
    const std::vector<const Generator*>& all = generators();
    auto found = std::find_if(all.begin(), all.end(),
                              [&](const Generator* generator) { return name == generator->name; });
    return found == all.end() ? nullptr : *found;
}

std::vector<std::string> generator_names(const std::vector<const Generator*>& generators)
{
    std::vector<std::string> names(generators.size());
    std::transform(generators.begin(), generators.end(), names.begin(),
                   [](const Generator* generator) { return generator->name; });
    return names;
}

LoadedFiles load_user_generators(const std::vector<std::string>& folders, const std::string& wanted)
{
    LoadedFiles loaded;
    if (!wanted.empty() && find_generator(wanted) != nullptr)
        return loaded;  // a built-in
    std::vector<std::string> taken = generator_names(generators());
    for (const std::string& folder : distinct_files(folders)) {
        for (const std::string& path : generator_files_in(folder)) {
            std::string text;
            std::optional<FileProblem> problem;
            if (std::optional<std::string> unread = read_generator_bytes(path, text))
                problem = FileProblem{path, 0, 0, *unread};
            else if (!wanted.empty() && !may_name(text, path, wanted))
                continue;
            std::unique_ptr<Generator> generator;
            if (!problem)
                problem = read_generator_text(std::move(text), path, taken, generator);
            if (problem) {
                loaded.problems.push_back(problem->text());
                loaded.broken.push_back(file_stem(path));
                loaded.broken.push_back(problem->generator);
                loaded.left_out.push_back(file_name(path));
                continue;
            }
            taken.push_back(generator->name);
            bool found = generator->name == wanted;
            add_user_generator(std::move(generator));
            if (found)
                return loaded;
        }
    }
    return loaded;
}
