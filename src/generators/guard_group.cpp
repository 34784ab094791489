// Menu entry 4: a script that creates actors at the player's position on a key
// and puts them in the player's group.

#include <string>

#include "dialogue.h"
#include "entries.h"
#include "generators/generators.h"

void write_guard_script(ScriptOut& out, int create_key, const std::string& name, int count)
{
    // One row of code for each row of the script; the loops stop early when the
    // file can take no more.
    // clang-format off
    out << "{$cleo .cs}\n" << '\n'
        << "0000:\n" << '\n'
        << "0247: request_model (#" << name << ")" << '\n'
        << "038B: load_requested_models\n" << '\n'
        << "while true" << '\n'
        << "     wait 0" << '\n'
        << "     if " << '\n'
        << "         0AB0:   is_key_pressed " << create_key << '\n'
        << "     then" << '\n';
    for (long long handle = 4, k = 0; k < count && out; ++k, ++handle) {
        out << "        04C4: store_coords_to 1@ 2@ 3@ from_actor $PLAYER_ACTOR with_offset 0.0 0.0 0.0" << '\n'
            << "       " << handle << "@ = Actor.Create(Gang2," << name << ", 1@, 2@, 3@)" << '\n'
            << "        07AF: $PLAYER_GROUP = player $PLAYER_CHAR group" << '\n'
            << "        wait 1" << '\n'
            << "        Actor.RemoveReferences(" << handle << "@)" << '\n'
            << "        0631: put_actor " << handle << "@ in_group $PLAYER_GROUP" << '\n'
            << "        wait 1" << '\n'
            << "        07AF: $PLAYER_GROUP = player $PLAYER_CHAR group" << '\n'
            << "        06F0: set_group $PLAYER_GROUP distance_limit_to 9999999.0" << '\n';
    }
    out << "     end" << '\n'
        << "end\n" << '\n';
    // clang-format on
}

// The same questions as the actor spawner; the delete key is checked but the
// script has no delete loop.
const Generator& guard_generator()
{
    static const Generator generator = {
        .name = "guard",
        .summary = "actors in the player's group each time a key is pressed (its DELETE-KEY is "
                   "checked but not used)",
        .title = "gen script > for actor create",
        .startup_discard = true,
        .questions = spawn_questions_for_actors(),
        .write =
            [](ScriptOut& out, const Answers& answers, int count) {
                write_guard_script(out, answers.number("CREATE-KEY"), answers.name("MODEL"), count);
            },
        .numbers = {3, 0},  // each guard's rows name its handle three times
        .menu_entry = goto_func_4,
    };
    return generator;
}

void goto_func_4()
{
    run_dialogue(guard_generator(), menu_session());
}
