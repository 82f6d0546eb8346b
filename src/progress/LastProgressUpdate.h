#pragma once
// The last document the cloud accepted (the snapshot), kept in the stored
// setting "key_last_progress_data" and cached as text and as a parsed object.
// An absent key reads as "{}": no push has succeeded since the last clear.
// Main thread only.

#include <string>

#include "foundation/json/JSONClass.h"

namespace Ravik
{

class LastProgressUpdate
{
  public:
    static constexpr const char* Key = "key_last_progress_data";
    static constexpr const char* EmptyText = "{}";

    // The cached text, loaded from the stored setting ("{}" when absent) while
    // none is cached. Setting replaces the cached text only.
    static const std::string& DataAsString();
    static void SetDataAsString(std::string text);
    // The parsed snapshot (cached); raises the parser's exception for a stored
    // text that does not parse.
    static Kelvo::JSON::JSONClassPtr Data();
    // Caches the object and its text, stores the text and flushes (on a worker
    // thread: the snapshot is as large as the document). The text,
    // when given, is the object's compact form (saves one conversion).
    static void SetData(Kelvo::JSON::JSONClassPtr object, std::string text = {});
    // Drops both caches, deletes the key and flushes.
    static void Clear();
};

} // namespace Ravik
