// Menu entry 1: a script that creates actors beside the player on one key and
// removes them on another.

#include "built_in.h"

// Asked by the actor spawner and the guard group alike.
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
    // The handle numbers the actors' script variables from 4 (1@ to 3@ hold
    // coordinates); off is each actor's offset along the first axis.
    static const Generator generator = {
        .name = "actor",
        .summary = "actors beside the player on one key, removed on another",
        .title = "gen script > for actor create",
        .menu_text = "for actor create",
        .startup_discard = false,
        .questions = spawn_questions_for_actors(),
        .counters = {{"handle", 4}, {"off", 1}},
        .template_text = R"({$cleo .cs}

0000:

model.load(#{{MODEL}})
038B: load_requested_models

:label
while true
     wait 0
     if 
         0AB0:   is_key_pressed {{CREATE-KEY}}
     then
{{#COUNT}}
         04C4: store_coords_to 1@ 2@ 3@ from_actor $player_actor with_offset {{off}}.0 2.0 -1.0
         {{handle}}@ = Actor.Create(Prostitute, #{{MODEL}}, 1@, 2@, 3@)
{{/COUNT}}
         break
     end
end

while true
    wait 0
     if 
        0AB0:   is_key_pressed {{DELETE-KEY}}
     then
{{#COUNT}}
         actor.RemoveReferences({{handle}}@)
         actor.DestroyInstantly({{handle}}@)
{{/COUNT}}
        goto @label
     end
end
)",
    };
    return generator;
}
