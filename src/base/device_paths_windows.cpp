#include "base/device_paths_windows.h"

#include "base/device_names.h"

bool names_a_device(const std::string& path)
{
    std::size_t start = path.find_last_of("\\/:");
    return is_device_file_name(path.substr(start == std::string::npos ? 0 : start + 1));
}
