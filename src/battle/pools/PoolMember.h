#pragma once
// The mark a pooled battle object carries while it sits in its pool, so a
// second return of the same object is seen at once (no scan of the storage)
// and ignored instead of handing one object to two users.

namespace BattleCore
{

class PoolMember
{
  public:
    bool InPool() const { return inPool; }
    void SetInPool(bool value) { inPool = value; }

  protected:
    PoolMember() = default;
    // A copy (an instantiated template) is never in a pool.
    PoolMember(const PoolMember&) {}
    PoolMember& operator=(const PoolMember&) { return *this; }

  private:
    bool inPool = false;
};

} // namespace BattleCore
