#include "base/device_paths_windows.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/device_names.h"

// CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (the digits ¹, ² and ³
// too) name the system's devices in every folder, in any case, whatever
// follows their first dot and with spaces after them; so do CONIN$ and
// CONOUT$.
bool names_a_device(const std::string& path)
{
    std::size_t start = path.find_last_of("\\/:");
    std::string stem = path.substr(start == std::string::npos ? 0 : start + 1);
    stem.resize(std::min(stem.find('.'), stem.size()));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (is_device_name(stem) || stem == "conin$" || stem == "conout$")
        return true;
    if (stem.rfind("com", 0) != 0 && stem.rfind("lpt", 0) != 0)
        return false;
    std::string number = stem.substr(3);
    return number == "\u00B9" || number == "\u00B2" || number == "\u00B3";
}
