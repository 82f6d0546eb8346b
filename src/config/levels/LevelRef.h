#pragma once
// The typed reference of a quest level to its Level record: the stored asset
// reference, resolved to the record on first access.

#include "config/RecordRef.h"

namespace Data
{

class Level;

class LevelRef : public RecordRef<Level>
{
  public:
    using RecordRef<Level>::RecordRef;

    KELVO_RECORD_DERIVED(LevelRef, RecordRef<Level>)
};

} // namespace Data
