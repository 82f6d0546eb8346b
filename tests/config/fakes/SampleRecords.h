#pragma once
// The records of the sample content under content/Maelon/Data, read through
// the mapping as the asset system reads them, with record references resolved
// among them by the guids of their meta files. The resolver is installed for
// the set's lifetime.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/Asset.h"
#include "config/RecordRef.h"
#include "foundation/content/ContentRecords.h"
#include "foundation/json/JSON.h"
#include "platform/FileBytes.h"
#include "platform/content/ContentSource.h"
#include "support/TestSupport.h"

namespace RavikTest
{

class SampleRecordSet
{
public:
    SampleRecordSet()
    {
        Data::RecordRefs::SetResolver(
            [this](const Kelvo::AssetSystem::AssetRef& ref) -> std::shared_ptr<Data::Asset>
            {
                const auto found = byGuid.find(ref.guid);
                return found == byGuid.end() || ref.localId != 1 ? nullptr : found->second;
            });
    }
    ~SampleRecordSet() { Data::RecordRefs::SetResolver(nullptr); }
    SampleRecordSet(const SampleRecordSet&) = delete;
    SampleRecordSet& operator=(const SampleRecordSet&) = delete;

    static std::filesystem::path ContentDir() { return SourceDir() / "content"; }

    static std::string ReadText(const std::filesystem::path& file)
    {
        auto bytes = Engine::ReadFileBytes(file);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    // Every record of the folder, in file-name order. `read` replaces the
    // mapping for records that name their own kind.
    template <class T>
    std::vector<std::shared_ptr<T>> ReadFolder(
        const std::string& folder,
        const std::function<std::shared_ptr<T>(const std::filesystem::path&)>& read = {})
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(ContentDir() / "Maelon/Data" / folder))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        if (files.empty()) ADD_FAILURE() << "no records in " << folder;
        std::vector<std::shared_ptr<T>> records;
        for (const auto& file : files)
        {
            const std::string path = "Maelon/Data/" + folder + "/" + file.filename().string();
            auto record = read ? read(file) : Kelvo::Content::ContentRecords::Read<T>(source, path);
            if (!record)
            {
                ADD_FAILURE() << path << " does not read";
                continue;
            }
            EXPECT_EQ(record->id + ".json", file.filename().string()) << path;
            const auto meta = Kelvo::JSON::JSONNode::Parse(ReadText(file.string() + ".meta"));
            byGuid[meta["guid"]->AsString()] = record;
            records.push_back(record);
        }
        return records;
    }

    Engine::FolderContentSource source{ContentDir()};
    std::map<std::string, std::shared_ptr<Data::Asset>> byGuid;
};

} // namespace RavikTest
