// Menu entry 3: a script that gives the player a weapon each time a key is
// pressed.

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

const Generator& weapon_generator()
{
    static const Generator generator = {
        .name = "weapon",
        .summary = "a weapon for the player each time a key is pressed",
        .title = "",
        .startup_discard = true,
        .questions =
            {
                {"KEY", ANSWER_KEY, "give me key id to weapon giver", "fatal error"},
                {"WEAPON", ANSWER_NUMBER, "give me weapon id use number", "fatal error"},
            },
        .write =
            [](ScriptOut& out, const Answers& answers, int) {
                write_weapon_script(out, answers.number("KEY"), answers.number("WEAPON"));
            },
        .numbers = {0, 0},  // the script creates no objects
        .menu_entry = goto_func_3,
    };
    return generator;
}

void goto_func_3()
{
    run_dialogue(weapon_generator(), menu_session());
}
