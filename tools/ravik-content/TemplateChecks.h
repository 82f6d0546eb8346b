#pragma once
// The object templates the records name by text: a skill's cast template (when
// it has a rocket type), its targeting marker and its effects' visuals, a
// monster's skin and spawn visual. Each must be a template of its folder, or
// the game meets a missing template mid-battle. Also what the game would read
// silently as defaults: custom projectile parameters that are no JSON object,
// and a molten boulder or preselecting circle whose maxTargets of 0 picks
// nobody (for every other strike 0 means all).

#include <functional>
#include <string>
#include <vector>

#include "foundation/json/JSON.h"

namespace Ravik::ContentTool
{

struct ContentTree
{
    std::string path; // "Maelon/Data/Skills/{guid}.json"
    Kelvo::JSON::JSONNodePtr root;
};

class TemplateChecks
{
  public:
    static constexpr const char* TemplatesFolder = "Maelon/Templates/";
    // The classes for which a maxTargets of 0 means none.
    static constexpr const char* BoulderClass = "Orlun_MoltenBoulder";
    static constexpr const char* PreselectClass = "Orlut_AreaPreSelectTargets";

    // One "{file}: {field}: {what}" line through fail for each problem.
    static void Check(const std::vector<ContentTree>& trees, const std::function<void(std::string)>& fail);
};

} // namespace Ravik::ContentTool
