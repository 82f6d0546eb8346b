// The pooled hit records.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/model/BattleMonster.h"
#include "battle/model/HitInfo.h"
#include "platform/Log.h"
#define RAVIK_ALLOCATIONS_COUNTER_ONLY
#include "support/CountingAllocator.h"

using BattleCore::HitInfo;

// Checks that hit records are reused correctly: cleared when given back, handed out again whatever
// the order of return, and created in blocks when the pool runs dry. The pool is static and shared
// by whatever runs in the process, so the tests compare counts before and after a step and give
// back what they took.
TEST(HitInfoPool, ADisposedRecordComesBackClearedAndASecondDisposeChangesNothing)
{
    Engine::LogCapture log;
    BattleCore::BattleMonster unit;
    BattleCore::BattleMonster* target = &unit;
    HitInfo* hit = HitInfo::Create(nullptr, target, 12.5f, "arrow");
    EXPECT_EQ(hit->target, target);
    EXPECT_EQ(hit->valueRow, 12.5f);
    EXPECT_EQ(hit->valueFinal, 12.5f);
    EXPECT_EQ(hit->tag, "arrow");
    hit->isCrit = true;
    hit->valueFinal = 30;
    const size_t used = HitInfo::UsedCount();

    hit->Dispose();
    EXPECT_EQ(hit->target, nullptr);
    EXPECT_EQ(hit->effect, nullptr);
    EXPECT_EQ(hit->valueRow, 0.0f);
    EXPECT_EQ(hit->valueFinal, 0.0f);
    EXPECT_FALSE(hit->isCrit);
    EXPECT_TRUE(hit->tag.empty());
    EXPECT_EQ(HitInfo::UsedCount(), used - 1);
    const size_t pooled = HitInfo::PoolCount();

    // A second return must be reported and otherwise ignored. If it put the record into the pool
    // twice, two later hits would share it.
    hit->Dispose();
    EXPECT_EQ(log.Count(HitInfo::AlreadyStackedText), 1u);
    EXPECT_EQ(HitInfo::PoolCount(), pooled);
    EXPECT_EQ(HitInfo::UsedCount(), used - 1);

    HitInfo* again = HitInfo::Create(nullptr, nullptr, 1);
    // The record returned last is handed out first.
    EXPECT_EQ(again, hit);
    EXPECT_FALSE(again->isCrit);
    EXPECT_TRUE(again->tag.empty());
    again->Dispose();
}

TEST(HitInfoPool, RecordsHandedOutInAnyOrderAllComeBack)
{
    std::vector<HitInfo*> out;
    for (int i = 0; i < 5; ++i)
        out.push_back(HitInfo::Create(nullptr, nullptr, float(i)));
    const size_t used = HitInfo::UsedCount();
    for (size_t i : {3u, 0u, 4u, 1u, 2u})
        out[i]->Dispose();
    EXPECT_EQ(HitInfo::UsedCount(), used - 5);
    std::vector<HitInfo*> again;
    for (int i = 0; i < 5; ++i)
    {
        again.push_back(HitInfo::Create(nullptr, nullptr, 0));
        EXPECT_NE(std::find(out.begin(), out.end(), again.back()), out.end());
    }
    for (HitInfo* hit : again)
        hit->Dispose();
}

// Hits in flight keep growing as a battle fills up: the records are made in
// blocks as large as all made before, so handing out a few hundred more than
// the pool holds costs a few allocations per block, not one per record.
TEST(HitInfoPool, GrowingPastThePoolAllocatesInBlocks)
{
    // More than the pool holds, so at least 256 records have to be newly made.
    const size_t more = HitInfo::PoolCount() + 256;
    std::vector<HitInfo*> out;
    // Reserved outside the counted block, so that growth of this vector is not taken for
    // allocations of the pool.
    out.reserve(more);
    long made = 0;
    {
        TestSupport::Allocations::Counter count;
        for (size_t i = 0; i < more; ++i)
            out.push_back(HitInfo::Create(nullptr, nullptr, float(i)));
        made = count.Count();
    }
    // At most one allocation per 16 records: with an empty pool that is 16 for 256.
    EXPECT_LE(made * 16, static_cast<long>(more));
    EXPECT_EQ(std::unique(out.begin(), out.end()) - out.begin(), static_cast<long>(more)) << "every record distinct";
    // Read only after all were filled, so a record handed out twice would show the later number.
    for (size_t i = 0; i < more; ++i)
        EXPECT_EQ(out[i]->valueFinal, float(i));
    for (HitInfo* hit : out)
        hit->Dispose();
}
