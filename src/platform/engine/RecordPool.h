#pragma once
// The records of a runner's live work (tweens, routines) and the emptied
// records of ended work, kept for the next: a battle starts a few with every
// unit's death, which would otherwise allocate each time.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace Engine::Detail
{

template <typename Record> class RecordPool
{
  public:
    std::vector<std::unique_ptr<Record>> live;

    // A fresh record: an emptied spare one, or a new one while there is none
    // or spare ones are being emptied (which may be the one handed out).
    std::unique_ptr<Record> Take()
    {
        if (spare.empty() || emptying > 0)
        {
            // Room for every record to end at once, made while allocating anyway.
            const size_t all = live.size() + spare.size() + 1;
            if (spare.capacity() < all) spare.reserve(std::max(all, 2 * spare.capacity()));
            return std::make_unique<Record>();
        }
        std::unique_ptr<Record> r = std::move(spare.back());
        spare.pop_back();
        return r;
    }
    // Moves the records that have ended (and null ones) out of the live list,
    // keeping the others in order, then empties them: a destructor run by the
    // emptying that starts or ends work finds the live list whole.
    template <typename Ended> void Retire(Ended ended)
    {
        const size_t first = spare.size();
        size_t kept = 0;
        for (size_t i = 0; i < live.size(); ++i)
            if (!live[i] || ended(*live[i]))
            {
                if (live[i]) spare.push_back(std::move(live[i]));
            }
            else if (kept++ != i)
                live[kept - 1] = std::move(live[i]);
        live.resize(kept);
        ++emptying;
        for (size_t i = first; i < spare.size(); ++i)
            *spare[i] = Record{};
        --emptying;
    }

  private:
    std::vector<std::unique_ptr<Record>> spare;
    int emptying = 0;
};

} // namespace Engine::Detail
