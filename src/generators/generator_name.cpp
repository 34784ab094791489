/*
 * Checks a generator's name by plain ASCII comparisons, whatever the locale, and then against the
 * names Windows keeps for devices.
 */
#include "generators/generator_name.h"

#include <algorithm>

#include "base/device_names.h"

bool is_generator_name(const std::string& name)
{
    return !name.empty() && name[0] >= 'a' && name[0] <= 'z' &&
           std::all_of(name.begin(), name.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
                       }) &&
           !is_device_name(name);
}
