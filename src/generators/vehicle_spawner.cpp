// Menu entry 2: a script that creates cars beside the player on one key and
// removes them on another.

#include <iostream>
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

// Each car's rows name its handle three times.
const NumberUses VEHICLE_NUMBERS = {3, 0};

const SpawnQuestions VEHICLE_QUESTIONS = {
    "Give me key id to create car",
    "give me key id to delete car",
    "give me car name max 15 char (from A to Z)",
    "you want more car creates?  use number",
    "fatal error key id",
};

void goto_func_2()
{
    SpawnAnswers answers;
    startup_discard(std::cin);
    write_header(std::cout, "gen script > for car create");
    if (ask_spawn_questions(std::cin, std::cout, VEHICLE_QUESTIONS, answers)) {
        deliver_script(
            std::cout,
            [&](ScriptOut& out, int count) {
                write_vehicle_script(out, answers.create_key, answers.delete_key, answers.name,
                                     count);
            },
            answers.count, VEHICLE_NUMBERS);
    }
}
