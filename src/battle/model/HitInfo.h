#pragma once
// One damage or heal on its way through the damage pipeline: the effect that
// deals it, the unit receiving it, the raw and the adjusted amount. Records are
// pooled for the whole run: Create hands one out, Dispose takes it back. A
// record is valid only until it is disposed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace BattleCore
{

class BattleEffect;
class BattleMonster;

class HitInfo
{
  public:
    static constexpr const char* AlreadyStackedText = "HitInfo already stacked!";
    static constexpr size_t InitialCapacity = 128;

    // Null for a raw heal or damage.
    BattleEffect* effect = nullptr;
    BattleMonster* target = nullptr;
    // The raw amount, positive for damage and heal alike.
    float valueRow = 0;
    // The amount after the pipeline's adjustments; handlers may change it.
    float valueFinal = 0;
    bool isCrit = false;
    // Optional label of the creator; empty for none.
    std::string tag;

    // A free record (a new one when the pool is empty) set to the arguments,
    // not critical, both values = value.
    static HitInfo* Create(BattleEffect* effect, BattleMonster* target, float value, std::string tag = {});
    // Clears every field and returns the record to the pool; a record already
    // in the pool logs AlreadyStackedText and stays as it is. While the record
    // is held, the return waits for the last Release.
    void Dispose();
    // Keeps the record (and what it says) out of the pool past its Dispose, for
    // a timed child effect that reads the hit that triggered it on later ticks.
    void Hold() { ++holds; }
    void Release();

    // Free records and records handed out (tests, diagnostics).
    static size_t PoolCount();
    static size_t UsedCount();

  private:
    HitInfo() = default;
    HitInfo(const HitInfo&) = delete;
    HitInfo& operator=(const HitInfo&) = delete;
    void Clear();

    struct Pool;
    static Pool& GetPool();

    bool inPool = false;
    int32_t holds = 0;
    bool disposeWaiting = false;
    // Position in the handed-out list while handed out.
    size_t usedIndex = 0;
};

} // namespace BattleCore
