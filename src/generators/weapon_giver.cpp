// Menu entry 3: a script that gives the player a weapon each time a key is
// pressed.

#include <iostream>

#include "dialogue.h"
#include "entries.h"
#include "generators/generators.h"

void write_weapon_script(ScriptOut& out, int key, int weapon)
{
    // One row of code for each row of the script; the loops stop early when the
    // file can take no more.
    // clang-format off
    out << "{$cleo .cs}\n" << '\n'
        << "0000:\n" << '\n'
        << "2@ = " << weapon << '\n'
        << "0781: get_weapon_with_ID 2@ model_to 1@" << '\n'
        << "0247: request_model (1@)" << '\n'
        << "038B: load_requested_models\n" << '\n'
        << "while true" << '\n'
        << "     wait 0" << '\n'
        << "     if " << '\n'
        << "         0AB0:   is_key_pressed " << key << '\n'
        << "     then" << '\n'
        << "         01B2: give_weapon_to_char $player_actor weapon 2@ ammo 99999" << '\n'
        << "     end" << '\n'
        << "end\n" << '\n';
    // clang-format on
}

// The script creates no objects.
const NumberUses WEAPON_NUMBERS = {0, 0};

const char* const WEAPON_KEY_QUESTION = "give me key id to weapon giver";
const char* const WEAPON_ID_QUESTION = "give me weapon id use number";

void goto_func_3()
{
    int key = 0;
    int weapon = 0;
    startup_discard(std::cin);
    if (!ask_number(std::cin, std::cout, WEAPON_KEY_QUESTION, key, "fatal error") ||
        !ask_number(std::cin, std::cout, WEAPON_ID_QUESTION, weapon, "fatal error"))
        return;
    deliver_script(
        std::cout, [&](ScriptOut& out, int) { write_weapon_script(out, key, weapon); }, 0,
        WEAPON_NUMBERS);
}
