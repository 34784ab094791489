/*
 * Drops one leading UTF-8 byte order mark before joining the line ends.
 */
#include "base/line_ends.h"

std::string normalised(std::string text)
{
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    return joined_line_ends(std::move(text));
}
