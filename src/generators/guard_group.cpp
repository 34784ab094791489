// Menu entry 4: a script that creates actors at the player's position on a key
// and puts them in the player's group.

#include "built_in.h"

// The same questions as the actor spawner; the delete key is checked but the
// script has no delete loop.
const Generator& guard_generator()
{
    static const Generator generator = {
        .name = "guard",
        .summary = "actors in the player's group each time a key is pressed (its DELETE-KEY is "
                   "checked but not used)",
        .title = "gen script > for actor create",
        .menu_text = "for guard create",
        .startup_discard = true,
        .questions = spawn_questions_for_actors(),
        .counters = {{"handle", 4}},
        .template_text = R"({$cleo .cs}

0000:

0247: request_model (#{{MODEL}})
038B: load_requested_models

while true
     wait 0
     if 
         0AB0:   is_key_pressed {{CREATE-KEY}}
     then
{{#COUNT}}
        04C4: store_coords_to 1@ 2@ 3@ from_actor $PLAYER_ACTOR with_offset 0.0 0.0 0.0
       {{handle}}@ = Actor.Create(Gang2,{{MODEL}}, 1@, 2@, 3@)
        07AF: $PLAYER_GROUP = player $PLAYER_CHAR group
        wait 1
        Actor.RemoveReferences({{handle}}@)
        0631: put_actor {{handle}}@ in_group $PLAYER_GROUP
        wait 1
        07AF: $PLAYER_GROUP = player $PLAYER_CHAR group
        06F0: set_group $PLAYER_GROUP distance_limit_to 9999999.0
{{/COUNT}}
     end
end

)",
    };
    return generator;
}
