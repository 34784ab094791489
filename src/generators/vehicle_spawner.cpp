// Menu entry 2: a script that creates cars beside the player on one key and
// removes them on another.

#include <string>

#include "dialogue.h"
#include "entries.h"
#include "generators/generators.h"

void write_vehicle_script(ScriptOut& out, int create_key, int delete_key, const std::string& name,
                          int count)
{
    // One row of code for each row of the script; the loops stop early when the
    // file can take no more.
    // clang-format off
    out << "{$cleo .cs}\n" << '\n'
        << "0000:\n" << '\n'
        << "0247: request_model (#" << name << ")" << '\n'
        << "038B: load_requested_models\n" << '\n'
        << ":label" << '\n'
        << "while true" << '\n'
        << "     wait 0" << '\n'
        << "     if " << '\n'
        << "         0AB0:   is_key_pressed " << create_key << '\n'
        << "     then" << '\n';
    for (long long handle = 4, k = 0; k < count && out; ++k, ++handle) {
        out << "         04C4: store_coords_to 1@ 2@ 3@ from_actor $player_actor with_offset -1.0 2.0 -1.0" << '\n'
            << "         " << handle << "@ = car.Create(#" << name << ", 1@, 2@, 3@)" << '\n';
    }
    out << "         break" << '\n'
        << "     end" << '\n'
        << "end\n" << '\n'
        << "while true" << '\n'
        << "    wait 0" << '\n'
        << "     if " << '\n'
        << "        0AB0:   is_key_pressed " << delete_key << '\n'
        << "     then" << '\n';
    for (long long handle = 4, k = 0; k < count && out; ++k, ++handle) {
        out << "         car.RemoveReferences(" << handle << "@)" << '\n'
            << "         car.DestroyInstantly(" << handle << "@)" << '\n';
    }
    out << "        goto @label" << '\n'
        << "     end" << '\n'
        << "end" << '\n';
    // clang-format on
}

const Generator& vehicle_generator()
{
    static const Generator generator = {
        .name = "vehicle",
        .summary = "cars beside the player on one key, removed on another",
        .title = "gen script > for car create",
        .startup_discard = true,
        .questions =
            {
                {"CREATE-KEY", ANSWER_KEY, "Give me key id to create car", "fatal error key id"},
                {"DELETE-KEY", ANSWER_KEY, "give me key id to delete car", "fatal error key id"},
                {"MODEL", ANSWER_NAME, "give me car name max 15 char (from A to Z)", "fatal error"},
                {"COUNT", ANSWER_COUNT, "you want more car creates?  use number", "fatal error"},
            },
        .write =
            [](ScriptOut& out, const Answers& answers, int count) {
                write_vehicle_script(out, answers.number("CREATE-KEY"),
                                     answers.number("DELETE-KEY"), answers.name("MODEL"), count);
            },
        .numbers = {3, 0},  // each car's rows name its handle three times
        .menu_entry = goto_func_2,
    };
    return generator;
}

void goto_func_2()
{
    run_dialogue(vehicle_generator(), menu_session());
}
