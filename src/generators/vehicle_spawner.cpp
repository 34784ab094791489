// Menu entry 2: a script that creates cars beside the player on one key and
// removes them on another.

#include "built_in.h"

// The script alternates between two loops: the first ends once the cars are made, the second jumps
// back to the label once they are removed, so no handle is overwritten while its car is still
// there. Both COUNT blocks must number their handles alike, or the wrong cars are removed. Handles
// start at 4 because 1@ to 3@ hold the coordinates: three cars take 4@, 5@ and 6@.
const Generator& vehicle_generator()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Generator generator = {
        .name = "vehicle",
        .summary = "cars beside the player on one key, removed on another",
        .title = "gen script > for car create",
        .menu_text = "for vehicle create",
        .startup_discard = true,
        .questions =
            {
                {"CREATE-KEY", ANSWER_KEY, "Give me key id to create car", "fatal error key id"},
                {"DELETE-KEY", ANSWER_KEY, "give me key id to delete car", "fatal error key id"},
                {"MODEL", ANSWER_NAME, "give me car name max 15 char (from A to Z)", "fatal error"},
                {"COUNT", ANSWER_COUNT, "you want more car creates?  use number", "fatal error"},
            },
        .counters = {{"handle", 4}},
        .template_text = R"({$cleo .cs}

0000:

0247: request_model (#{{MODEL}})
038B: load_requested_models

:label
while true
     wait 0
     if 
         0AB0:   is_key_pressed {{CREATE-KEY}}
     then
{{#COUNT}}
         04C4: store_coords_to 1@ 2@ 3@ from_actor $player_actor with_offset -1.0 2.0 -1.0
         {{handle}}@ = car.Create(#{{MODEL}}, 1@, 2@, 3@)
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
         car.RemoveReferences({{handle}}@)
         car.DestroyInstantly({{handle}}@)
{{/COUNT}}
        goto @label
     end
end
)",
    };
    return generator;
}
