// The names Windows keeps for its devices, which are in every folder there:
// a file that travels may take none of them.
#pragma once

#include <string>

// `name` (in small letters) is one that Windows keeps for a device: con,
// prn, aux, nul, com0 to com9, lpt0 to lpt9.
bool is_device_name(const std::string& name);

// A file named `file_name` (no folder part) is a device on Windows, in any
// folder: the part before its first dot, the spaces at its end dropped, is
// one of those names in any case, a COM or LPT with the digit 1, 2 or 3
// written small and raised (¹ ² ³), or CONIN$, CONOUT$ or CLOCK$.
bool is_device_file_name(const std::string& file_name);
