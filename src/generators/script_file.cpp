/*
 * Lends out one static block, so each call overwrites the last one's data.
 */
#include "script_file.h"

#include <array>

char* read_back_block()
{
    static std::array<char, READ_BACK_BLOCK> block{};
    return block.data();
}
