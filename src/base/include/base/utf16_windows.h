// Text crosses into and out of the Windows API as UTF-16; inside, the
// program keeps it in UTF-8.
#pragma once

#include <string>

std::string utf8_from_utf16(const wchar_t* text);
std::wstring utf16_from_utf8(const std::string& text);
