// Paths that Windows takes for one of its devices.
#pragma once

#include <string>

// `path`'s last part names one of the system's devices (CON, NUL, COM1,
// ...), which are in every folder.
bool names_a_device(const std::string& path);
