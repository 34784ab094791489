// Texts written into the TOML files the program makes (--show, the kept
// answers).
#pragma once

#include <string>

// A TOML basic string holding `text`, which holds no control character.
std::string toml_string(const std::string& text);
