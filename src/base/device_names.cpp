/*
 * Compares the whole name with four fixed words, then tests for a three-letter prefix and one
 * digit: com1 matches, com10 does not.
 */
#include "base/device_names.h"

#include <algorithm>
#include <iterator>

bool is_device_name(const std::string& name)
{
    static const char* const devices[] = {"con", "prn", "aux", "nul"};
    if (std::any_of(std::begin(devices), std::end(devices),
                    [&](const char* device) { return name == device; }))
        return true;
    return name.size() == 4 && (name.rfind("com", 0) == 0 || name.rfind("lpt", 0) == 0) &&
           name[3] >= '0' && name[3] <= '9';
}
