#pragma once
// The stored form shared by the device-only reward files ("dailyRewards.txt",
// "dailyTasks.txt", "afkChestRewards.txt"): compact JSON whose 16-bit units
// have their two bytes swapped (Jiujitsu::Teach), written as UTF-8 without a
// byte-order mark; plain JSON inside the editor. A file that starts with a
// byte-order mark still reads.
//
// Reading never fails a caller: a file that is not UTF-8 text of a JSON object
// of the storage's fields (a member of the wrong kind, a negative count
// included) is reported with its name, moved aside under a name of its own
// ("{file}.corrupt", then "{file}.corrupt.2", ...; an earlier copy is never
// overwritten) and the storage starts empty.
//
// Writes never hold up a frame: a change marks the storage (SaveLater), and
// once per frame each marked storage is converted to text and handed to the
// storage writer, which replaces the whole file atomically on a worker thread
// (temporary file, then rename). Reads see what was last asked to be written.
// A crash loses at most the changes of the last frames, never a whole file.
// Main thread only.

#include <exception>
#include <functional>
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
    // Hands the stored form of `json` to the storage writer.
    static void Write(const std::string& fileName, std::string_view json);
    // Forgets a marked change of the file and deletes it.
    static bool Delete(const std::string& fileName);
    // Marks the file's storage changed: at the end of the frame `json` gives
    // the storage's JSON text (none when it is gone) and the text is written.
    // Any number of changes in one frame write once.
    static void SaveLater(const std::string& fileName, std::function<std::optional<std::string>()> json);
    // Writes every marked storage now (on the writer): the host's shutdown,
    // tests that read the files.
    static void FlushChanged();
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
            KeepAside(fileName, Kelvo::JSON::ErrorText(e));
        }
        return std::make_shared<T>();
    }

    // The stored JSON text of a storage.
    template <typename T>
    static std::string Json(const T& storage)
    {
        auto tree = Kelvo::JSON::Serializer::Serialize(storage);
        return tree ? tree->ToString() : std::string("{}");
    }
    // SaveLater of the storage `held` holds at the end of the frame.
    template <typename T>
    static void SaveLater(const std::string& fileName, const std::shared_ptr<T>& held)
    {
        SaveLater(fileName, [&held]() -> std::optional<std::string> {
            if (!held) return std::nullopt;
            return Json(*held);
        });
    }
};

} // namespace Ravik
