/*
 * Checks object pooling at two levels: a TPool that hands out copies of one sample, and
 * TPoolBatch, which finds or creates a pool for whichever template it is given. Pull takes a
 * waiting item or makes a new one and moves it to the active parent; Push moves it back under the
 * holder, and the last one pushed is the first reused. A pool needs its sample and both parents
 * set before Initialize, which the fixture's MakePool takes care of.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundation/services/TPool.h"
#include "platform/engine/Runtime.h"

using namespace Engine;
using Kelvo::TPool;
using Kelvo::TPoolBatch;

namespace
{

// Empty component that lets the tests pull and look up items by component type.
struct Marker : Component
{
};

struct TPoolTest : ::testing::Test
{
    // Declared first so that it exists before the constructor creates objects in it.
    Runtime runtime;
    Object* holder = nullptr;
    Object* parent = nullptr;
    TPoolTest()
    {
        holder = runtime.CreateObject("Holder");
        // Waiting items are parked under this object, and being inactive it hides them without a
        // change to each item's own active flag.
        holder->SetActive(false);
        parent = runtime.CreateObject("Markers");
        // A scale other than one exposes an item whose local scale gets adjusted when it moves
        // under this parent.
        parent->SetLocalScale({3, 3, 3});
    }
    // A pool on its own object, set up as scene data would be, then initialised.
    TPool* MakePool(Object* sample, bool sampleIsTemplate)
    {
        TPool* pool = runtime.CreateObject("Pool")->AddComponent<TPool>();
        pool->sample = sample;
        pool->sampleIsTemplate = sampleIsTemplate;
        // Despite the names, waiting items sit under pool_on and pulled ones go to pool_off, as
        // the parent checks in the first test show.
        pool->pool_on = holder;
        pool->pool_off = parent;
        pool->Initialize();
        return pool;
    }
};

} // namespace

TEST_F(TPoolTest, SceneChildSampleIsTheFirstItem)
{
    Object* child = runtime.CreateObject("Marker", parent);
    TPool* pool = MakePool(child, false);
    // Initialize has already moved the scene object out of the visible parent and counted it as
    // the first waiting item.
    EXPECT_EQ(child->Parent(), holder);
    EXPECT_EQ(pool->itemsPool.size(), 1u);
    std::vector<Object*> pulled, pushed;
    pool->onPool.Add([&](Object* o) { pulled.push_back(o); });
    pool->onPush.Add([&](Object* o) { pushed.push_back(o); });
    EXPECT_EQ(pool->Pull(), child);
    EXPECT_EQ(pool->itemsAll.size(), 1u);
    EXPECT_EQ(child->Parent(), parent);
    pool->Push(child);
    EXPECT_EQ(pool->Pull(), child); // pull, push, pull: the same item
    EXPECT_EQ(pulled, (std::vector<Object*>{child, child}));
    EXPECT_EQ(pushed, (std::vector<Object*>{child}));
    // A second run must not enter the sample again, or one object could be handed out twice.
    pool->Initialize(); // once only
    EXPECT_EQ(pool->itemsAll.size(), 1u);
}

TEST_F(TPoolTest, TemplateCopiesActivateAndIndexer)
{
    Object* templ = runtime.CreateTemplate("DamageMarker");
    templ->SetLocalScale({0.5f, 0.5f, 1});
    templ->AddComponent<Marker>();
    TPool* pool = MakePool(templ, true);
    Object* a = pool->Pull();
    Object* b = pool->Pull();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->IsTemplate());
    // The copy keeps the template's local scale under a parent scaled differently.
    EXPECT_EQ(a->LocalScale(), Vector3(0.5f, 0.5f, 1));
    // Pulling by component takes a third item from the same pool, which is why three items exist
    // below.
    EXPECT_NE(pool->Pull<Marker>(), nullptr);
    // Activate sets how many items are out. Zero sends back all three, but the pool keeps them, so
    // Count() drops while itemsAll doesn't.
    pool->Activate(0);
    EXPECT_EQ(pool->Count(), 0);
    EXPECT_EQ(pool->itemsAll.size(), 3u);

    pool->Activate(3);
    EXPECT_EQ(pool->itemsAll.size(), 3u);
    // Fetched before the count shrinks, because the index operator reaches only items that are
    // out.
    Object* second = (*pool)[1];
    Object* third = (*pool)[2];
    std::vector<Object*> pushed;
    pool->onPush.Add([&](Object* o) { pushed.push_back(o); });
    pool->Activate(1);
    EXPECT_EQ(pushed, (std::vector<Object*>{third, second})); // newest first
    EXPECT_EQ(pool->Pull(), second);                          // the last pushed comes out first
    // Membership covers waiting items too: third was pushed and is still the pool's.
    EXPECT_TRUE(pool->HasItem(third));
    EXPECT_FALSE(pool->HasItem(parent));
    // After Activate(1) and one Pull two items are out, so indexes 0 and 1 are valid and 2 throws,
    // although the pool owns three.
    EXPECT_THROW((*pool)[2], std::out_of_range);
    EXPECT_NE(pool->GetItemAs<Marker>(0), nullptr);
    int all = 0;
    pool->IterateAll([&](int32_t, Object*) { ++all; });
    EXPECT_EQ(all, 3);
}

TEST_F(TPoolTest, AppendOffsetPlacesAmongTheParentsChildren)
{
    Object* templ = runtime.CreateTemplate("Row");
    runtime.CreateObject("First", parent);
    runtime.CreateObject("Footer", parent);
    TPool* pool = MakePool(templ, true);
    // The offset counts from the end once the item is added: three children minus 2 gives index 1,
    // between First and Footer.
    pool->appendOffset = 2;
    Object* item = pool->Pull();
    EXPECT_EQ(item->SiblingIndex(), 1); // just before the last child
    pool->appendOffset = 0;
    Object* last = pool->Pull();
    EXPECT_EQ(last->SiblingIndex(), parent->ChildCount() - 1); // 0 puts it last too
}

TEST_F(TPoolTest, BatchKeepsOnePoolPerTemplate)
{
    Object* templ = runtime.CreateTemplate("Coin");
    templ->AddComponent<Marker>();
    Object* other = runtime.CreateTemplate("Gem");
    Object* a = TPoolBatch::Pull(templ);
    Object* b = TPoolBatch::Pull(templ);
    // A component of the template leads to the same pool as the template object, so this adds no
    // third child to the batch.
    Marker* m = TPoolBatch::Pull(templ->GetComponent<Marker>());
    ASSERT_NE(m, nullptr);
    Object* g = TPoolBatch::Pull(other);
    TPoolBatch* batch = TPoolBatch::instance();
    EXPECT_EQ(batch->GetObject()->Name(), "TPoolBatch");
    EXPECT_TRUE(batch->GetObject()->GetScene()->IsPersistent());
    EXPECT_EQ(batch->GetObject()->ChildCount(), 2); // one pool per template
    Object* poolObject = batch->GetObject()->Child(0);
    EXPECT_EQ(poolObject->Name(), "TPool-TPoolBatch");
    EXPECT_FALSE(poolObject->ActiveSelf());
    EXPECT_EQ(a->Parent(), nullptr);

    TPool* coins = TPoolBatch::PoolFor(templ);
    EXPECT_EQ(coins->Count(), 3);
    // Push gets no template: the batch finds the pool from the item itself.
    TPoolBatch::Push(b);
    EXPECT_EQ(coins->Count(), 2);
    EXPECT_EQ(b->Parent(), poolObject);
    TPoolBatch::Push(g);
    EXPECT_EQ(TPoolBatch::PoolFor(other)->Count(), 0);
    // Brings the count back to three, so pushing m by its component leaves two.
    EXPECT_EQ(TPoolBatch::Pull(templ), b);
    TPoolBatch::Push(m); // by component
    EXPECT_EQ(coins->Count(), 2);
}
