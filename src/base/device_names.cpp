#include "base/device_names.h"

#include <algorithm>
#include <iterator>

#include "base/ascii_case.h"

bool is_device_name(const std::string& name)
{
    static const char* const devices[] = {"con", "prn", "aux", "nul"};
    if (std::any_of(std::begin(devices), std::end(devices),
                    [&](const char* device) { return name == device; }))
        return true;
    return name.size() == 4 && (name.rfind("com", 0) == 0 || name.rfind("lpt", 0) == 0) &&
           name[3] >= '0' && name[3] <= '9';
}

bool is_device_file_name(const std::string& file_name)
{
    std::string stem = file_name.substr(0, file_name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    stem = lower_case(stem);
    if (is_device_name(stem) || stem == "conin$" || stem == "conout$" || stem == "clock$")
        return true;
    if (stem.rfind("com", 0) != 0 && stem.rfind("lpt", 0) != 0)
        return false;
    std::string number = stem.substr(3);
    return number == "\u00B9" || number == "\u00B2" || number == "\u00B3";
}
