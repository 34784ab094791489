#include "generators/catalogue.h"

#include <algorithm>
#include <memory>

#include "generators/built_ins.h"

namespace {

std::vector<const Generator*>& catalogue()
{
    static std::vector<const Generator*> all = built_in_generators();
    return all;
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

void add_user_generator(std::unique_ptr<Generator> generator)
{
    static std::vector<std::unique_ptr<Generator>> read_from_files;
    catalogue().push_back(generator.get());
    read_from_files.push_back(std::move(generator));
}
