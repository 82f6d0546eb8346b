#pragma once
// The stored form shared by the device-only reward files ("dailyRewards.txt",
// "dailyTasks.txt", "afkChestRewards.txt"): compact JSON whose 16-bit units
// have their two bytes swapped (Jiujitsu::Teach), written as UTF-8 without a
// byte-order mark; plain JSON inside the editor. A file that starts with a
// byte-order mark still reads.
//
// Reading never fails a caller: a file that is not a JSON object of the
// storage's fields is reported with its name, moved aside under a name of its
// own ("{file}.corrupt", then "{file}.corrupt.2", ...; an earlier copy is never
// overwritten) and the storage starts empty. Writes replace the whole file
// atomically (temporary file, then rename). Main thread only.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/json/Deserializer.h"
#include "foundation/json/JSONNode.h"
#include "foundation/json/Serializer.h"

namespace Ravik
{

class RewardStorageFile
{
  public:
    static constexpr const char* CorruptFileText =
        "RewardStorage: the file [{0}] cannot be read ({1}); it is kept under [{2}] and starts empty";
    static constexpr const char* NotAnObjectText = "not a JSON object";
    static constexpr const char* SaveFailedText = "RewardStorage: the file [{0}] could not be written";
    static constexpr const char* CorruptSuffix = ".corrupt";

    // The stored text of a JSON text (scrambled outside the editor).
    static std::string Encode(std::string_view json);
    // The JSON text of a stored text (byte-order mark dropped, unscrambled
    // outside the editor). Throws for bytes that are not such text.
    static std::string Decode(std::string_view stored);

    // The file's JSON tree; null when there is no file, and (after the report
    // and the move aside) when it does not read as an object.
    static Kelvo::JSON::JSONNodePtr ReadTree(const std::string& fileName);
    // Moves an unreadable file aside and reports it with `why`.
    static void KeepAside(const std::string& fileName, std::string_view why);
    static bool Write(const std::string& fileName, std::string_view json);
    static bool Delete(const std::string& fileName);
    // The full path of the file in the data folder ("" while it is not set).
    static std::string FullPath(const std::string& fileName);

    // A storage of type T read from the file: its mapping, or a new T when the
    // file is missing or unreadable (moved aside).
    template <typename T>
    static std::shared_ptr<T> Load(const std::string& fileName)
    {
        auto tree = ReadTree(fileName);
        if (!tree) return std::make_shared<T>();
        try
        {
            auto mapped = Kelvo::JSON::Deserializer::Deserialize<T>(tree);
            if (mapped) return mapped;
            KeepAside(fileName, NotAnObjectText);
        }
        catch (const std::exception& e)
        {
            KeepAside(fileName, e.what());
        }
        return std::make_shared<T>();
    }

    template <typename T>
    static bool Save(const std::string& fileName, const T& storage)
    {
        auto tree = Kelvo::JSON::Serializer::Serialize(storage);
        return Write(fileName, tree ? tree->ToString() : std::string("{}"));
    }
};

} // namespace Ravik
