#pragma once
// The smallest set of paths that turns one JSON document into another: values
// added or changed (Modified, with the new node) and removed (Deleted, with the
// old node), a container changed as a whole standing for its subtree. The
// cloud push sends the result as one update. Paths compare ordinally, as
// the database's attribute names do; numbers compare by their text with "," read as ".". When every
// top-level member changed the result is the root entry alone (no parts).
//
// Both documents are only read, on the caller's thread.

#include <string>
#include <vector>

#include "foundation/json/JSONNode.h"
#include "progress/OnlineServices.h"

namespace Kelvo::JSON
{

class JSONDiffCheckerV2
{
  public:
    using Path = Ravik::DiffPath;
    using PathState = Ravik::PathState;

    JSONDiffCheckerV2(JSONNodePtr src, JSONNodePtr trg) : src(std::move(src)), trg(std::move(trg)) {}

    // The changes from src to trg in path order; also kept in `changed`.
    std::vector<Path> Compute();
    // The same result the slow way: every node of both documents as a path,
    // sorted, then matched; the reference `Compute` is checked against.
    static std::vector<Path> ComputeBySorting(const JSONNodePtr& src, const JSONNodePtr& trg);
    // A table of `changed` for logs; "" when there is none.
    std::string Dump() const;

    // Path order: parts pairwise, ordinal, then the shorter first.
    static int CompareTo(const std::vector<std::string>& a, const std::vector<std::string>& b);
    // `path` lies under `prefix` or is it (each part equal character by character).
    static bool StartsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix);

    std::vector<Path> changed;

  private:
    JSONNodePtr src;
    JSONNodePtr trg;
};

const char* PathStateName(Ravik::PathState state);

} // namespace Kelvo::JSON
