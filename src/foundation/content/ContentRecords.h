#pragma once
// Reading content records: one JSON file per record, found by asset path in a
// content source (the content folder in Editor mode, an opened bundle
// otherwise) and mapped with the record mapping. The same path gives the same
// record from either source.

#include <memory>
#include <string_view>

#include "foundation/content/RecordKinds.h"
#include "foundation/json/Deserializer.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/content/ContentSource.h"

namespace Kelvo::Content
{

class ContentRecords
{
public:
    static constexpr std::string_view NotFoundText = "ContentRecords: [{0}] not found";
    static constexpr std::string_view BadRecordText = "ContentRecords: [{0}] is not a readable record: {1}";

    // The record at the path, or null after an error line (missing, not JSON,
    // not mappable as T).
    template <class T>
    static std::shared_ptr<T> Read(const Engine::ContentSource& source, std::string_view path)
    {
        auto bytes = source.ReadAsset(path);
        if (!bytes)
        {
            Engine::Log::Error(Engine::Format(NotFoundText, path));
            return nullptr;
        }
        return Parse<T>(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
    }

    // The record of a JSON text, as the kind it names when T has kinds
    // (RecordKinds); path names it in the error line.
    template <class T>
    static std::shared_ptr<T> Parse(std::string_view text, std::string_view path)
    {
        try
        {
            auto record = RecordKinds::Read<T>(JSON::JSONNode::Parse(text));
            if (!record)
                Engine::Log::Error(Engine::Format(BadRecordText, path, "no JSON object"));
            return record;
        }
        catch (const JSON::JSONException& e)
        {
            Engine::Log::Error(Engine::Format(BadRecordText, path, JSON::ErrorText(e)));
            return nullptr;
        }
    }
};

} // namespace Kelvo::Content
