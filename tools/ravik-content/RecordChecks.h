#pragma once
// What the content build knows of the game's records: the record type of each
// id-named folder, mapped and walked through the game's own declarations, so
// content the game cannot use fails the build: a record that does not map as
// its type (named by the member that fails, a member of the wrong JSON kind
// included) or holds members the type lacks, a real that is not a finite
// number, a configuration without a member a new player is made from, a
// reference to a record of another type, an empty reference the game follows,
// a text key without a text in the default language, a droppable item its drop
// generator cannot make.

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "foundation/json/JSON.h"

namespace Ravik::ContentTool
{

struct RecordFolder
{
    const char* folder; // "Maelon/Data/Monsters/"
    const char* typeName;
    std::type_index type;
};

class RecordChecks
{
  public:
    // Every id-named record folder with its record type.
    static const std::vector<RecordFolder>& Folders();
    // The folder holding the asset path, or null.
    static const RecordFolder* FolderOfPath(std::string_view assetPath);
    static const RecordFolder* FolderOfType(std::type_index type);

    using Fail = std::function<void(const std::string& where, const std::string& what)>;
    // A reference found in a record: its field, its tree and the record type the field declares.
    using Reference = std::function<void(const std::string& where, const Kelvo::JSON::JSONNodePtr& ref, std::type_index declared)>;
    // Maps the tree as the folder's type and walks it: mapping errors, unknown
    // members and empty required references through `fail`, references
    // through `reference`.
    static void Check(const RecordFolder& folder, const Kelvo::JSON::JSONNodePtr& root, const Fail& fail,
                      const Reference& reference);

    // Text keys the record uses: (field, key), non-empty ones only.
    static std::vector<std::pair<std::string, std::string>> TextKeys(const RecordFolder& folder,
                                                                     const Kelvo::JSON::JSONNodePtr& root);

    // The guid of a reference tree, lowercase; empty for a null reference.
    static std::string Guid(const Kelvo::JSON::JSONNodePtr& ref);
};

} // namespace Ravik::ContentTool
