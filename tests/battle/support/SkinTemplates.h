#pragma once
// Skin and unit templates as the content writes them: a skin with a capsule,
// a spawn bone, a materials handler (Default, Dissolve, TargetHighlight,
// GetHit) over one two-material renderer, and a controller with idle, walk,
// attack, cast, get-hit, custom, death and spawn states, the cast events and
// the behaviours that fall back to idle.

#include <string>

#include "foundation/content/EngineComponents.h"

namespace BattleTest
{

// Cast clip: OnCast (2) at 0.3 s, OnCastLast (0) at 0.6 s of 1 s; attack: OnCast
// at 0.2 s of 0.5 s; death: OnDeathEnded at 0.8 s.
inline std::string SkinController()
{
    auto exitTo = [](int target)
    { return std::string(R"([{"type":"StateChangeStatusOnExit","fields":{"targetStatus":)") + std::to_string(target) + "}}]"; };
    auto when = [](const char* to, int state, int index)
    {
        std::string c = std::string(R"({"from":"","to":")") + to + R"(","conditions":[{"parameter":"state","equals":)" +
                        std::to_string(state) + "}";
        if (index >= 0) c += R"(,{"parameter":"state_index","equals":)" + std::to_string(index) + "}";
        return c + "]}";
    };
    auto after = [](const char* from) { return std::string(R"({"from":")") + from + R"(","to":"Idle","exitTime":true})"; };
    std::string s = R"({"integers":["state","state_index"],"triggers":["reset","interruptCast"],"defaultState":"Idle","states":[)";
    s += R"({"name":"Idle","length":1,"loop":true},)";
    s += R"({"name":"Walk","length":1,"loop":true},)";
    s += R"({"name":"Attack_0","length":0.5,"events":[{"time":0.2,"function":"Event","intParameter":2},)"
         R"({"time":0.4,"function":"Event","intParameter":0}],"behaviours":)" + exitTo(1) + "},";
    s += R"({"name":"Cast_0","length":1,"events":[{"time":0.3,"function":"Event","intParameter":2},)"
         R"({"time":0.6,"function":"Event","intParameter":0}],"behaviours":)" + exitTo(1) + "},";
    s += R"({"name":"GetHit_0","length":0.3,"behaviours":)" + exitTo(1) + "},";
    s += R"({"name":"Custom_0","length":0.5,"behaviours":)" + exitTo(1) + "},";
    s += R"({"name":"Death","length":0.8,"events":[{"time":0.8,"function":"OnDeathEnded"}]},)";
    s += R"({"name":"Spawn","length":0.5,"behaviours":)" + exitTo(1) + "}],";
    s += R"("transitions":[{"from":"","to":"Idle","conditions":[{"trigger":"reset"}]},)";
    s += R"({"from":"Cast_0","to":"Idle","conditions":[{"trigger":"interruptCast"}]},)";
    s += when("Death", 5, -1) + "," + when("Attack_0", 3, 0) + "," + when("Cast_0", 6, 0) + "," +
         when("GetHit_0", 4, 0) + "," + when("Custom_0", 7, 0) + "," + when("Spawn", 8, -1) + "," +
         when("Walk", 2, -1) + "," + when("Idle", 1, -1) + ",";
    s += after("Attack_0") + "," + after("Cast_0") + "," + after("GetHit_0") + "," + after("Custom_0") + "," +
         after("Spawn") + "]}";
    return s;
}

inline std::string SkinTemplate(bool hasSpawnAnim = false, bool flipper = false)
{
    std::string flip = flipper ? R"(,{"type":"BattleUnitSkin3DFlipper"})" : "";
    return std::string(R"({"components":[{"type":"BattleUnitSkin3D","fields":{"model":"Model","spown":"Model/spown",)"
                       R"("height":1.8,"hasSpawnAnim":)") +
           (hasSpawnAnim ? "true" : "false") +
           R"(,"clipsAttack":["attack_01"],"clipsCast":["cast_01"],"clipsCustom":["roar"],"clipsGetHit":["get_hit_01"]}},)"
           R"({"type":"CapsuleCollider"},)"
           R"({"type":"BattleUnitSkin3DMaterialsHandler","fields":{"renderers":["Model/Body"],"materials":[)"
           R"({"type":0,"materials":["orc_body","orc_eyes"]},{"type":1,"materials":["dissolve","dissolve"]},)"
           R"({"type":2,"materials":["highlight","highlight"]},{"type":3,"materials":["hit","hit"]}]}})" +
           flip + R"(],"children":[{"name":"Model","scale":{"x":0.5,"y":0.5,"z":0.5},"components":[)"
                  R"({"type":"Animator","fields":{"controller":)" +
           SkinController() +
           R"(}},{"type":"BattleUnitSkin3DModel"}],"children":[{"name":"spown","position":{"x":0,"y":1.2,"z":0}},)"
           R"({"name":"Body","components":[{"type":"Renderer","fields":{"materials":["orc_body","orc_eyes"]}}]}]}]})";
}

} // namespace BattleTest
