// Menu entry 1: a script that creates actors beside the player on one key and
// removes them on another.

#include <string>

#include "dialogue.h"
#include "entries.h"
#include "generators/generators.h"

long long off = 1;

void write_actor_script(ScriptOut& out, int create_key, int delete_key, const std::string& name,
                        int count)
{
    // One row of code for each row of the script; the loops stop early when the
    // file can take no more.
    // clang-format off
    out << "{$cleo .cs}\n" << '\n'
        << "0000:\n" << '\n'
        << "model.load(#" << name << ")" << '\n'
        << "038B: load_requested_models\n" << '\n'
        << ":label" << '\n'
        << "while true" << '\n'
        << "     wait 0" << '\n'
        << "     if " << '\n'
        << "         0AB0:   is_key_pressed " << create_key << '\n'
        << "     then" << '\n';
    off = 1;
    for (long long handle = 4, k = 0; k < count && out; ++k, ++handle, ++off) {
        out << "         04C4: store_coords_to 1@ 2@ 3@ from_actor $player_actor with_offset " << off << ".0 2.0 -1.0" << '\n'
            << "         " << handle << "@ = Actor.Create(Prostitute, #" << name << ", 1@, 2@, 3@)" << '\n';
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
        out << "         actor.RemoveReferences(" << handle << "@)" << '\n'
            << "         actor.DestroyInstantly(" << handle << "@)" << '\n';
    }
    out << "        goto @label" << '\n'
        << "     end" << '\n'
        << "end" << '\n';
    // clang-format on
}

const std::vector<Question>& spawn_questions_for_actors()
{
    static const std::vector<Question> questions = {
        {"CREATE-KEY", ANSWER_KEY, "give me key id to create actor", "fatal error"},
        {"DELETE-KEY", ANSWER_KEY, "give me key id to delete actor", "fatal error"},
        {"MODEL", ANSWER_NAME, "Give me Actor Name Max 15 char (from A to Z)", "fatal error"},
        {"COUNT", ANSWER_COUNT, "you want more Actor creates?", "fatal error"},
    };
    return questions;
}

const Generator& actor_generator()
{
    static const Generator generator = {
        .name = "actor",
        .summary = "actors beside the player on one key, removed on another",
        .title = "gen script > for actor create",
        .startup_discard = false,
        .questions = spawn_questions_for_actors(),
        .write =
            [](ScriptOut& out, const Answers& answers, int count) {
                write_actor_script(out, answers.number("CREATE-KEY"), answers.number("DELETE-KEY"),
                                   answers.name("MODEL"), count);
            },
        .numbers = {3, 1},  // each actor's rows name its handle three times and its offset once
        .menu_entry = goto_func_1,
    };
    return generator;
}

void goto_func_1()
{
    run_dialogue(actor_generator(), menu_session());
}
