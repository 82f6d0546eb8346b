#pragma once
// Marks an enumeration member of a configuration record as a set of flags for
// the content editor. It has no effect at run time; record declarations accept
// it as an option so that they read like the record they transcribe:
//     KELVO_FIELD(lanes, EnumMask())

namespace Kelvo
{

struct EnumMask
{
};

} // namespace Kelvo
