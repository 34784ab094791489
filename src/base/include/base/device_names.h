// The names Windows keeps for its devices, which are in every folder there:
// a file that travels may take none of them.
#pragma once

#include <string>

// `name` (in small letters) is one that Windows keeps for a device: con,
// prn, aux, nul, com0 to com9, lpt0 to lpt9.
bool is_device_name(const std::string& name);
