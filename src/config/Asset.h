#pragma once
// Base of every identified content record (configuration, balance, items, drop
// tables, towers, monsters, skills, cards, sets, talents, levels, chapters).
// A record's file name in its content folder equals its id, so per-id loading
// finds it as folder + "/" + id. A new record gets a fresh GUID as its id;
// authored records carry their stored one.

#include <string>
#include <string_view>

#include "foundation/json/Record.h"

namespace Data
{

class Asset
{
public:
    Asset();
    virtual ~Asset() = default;
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;

    std::string id;

    // The name the record was loaded under (its file name); set by the loader.
    const std::string& ObjectName() const { return objectName; }
    void SetObjectName(std::string name) { objectName = std::move(name); }
    // An authoring check: the record's name differs from its id.
    bool IsRenamed() const { return objectName != id; }

private:
    std::string objectName;

    KELVO_RECORD(Asset, KELVO_FIELD(id), KELVO_FIELD(objectName, Private))
};

} // namespace Data
