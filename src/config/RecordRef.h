#pragma once
// A reference from one content record to another (a card's skill, a deck's
// skills): stored as an asset reference (guid and local id, as every asset
// reference in content), resolved to the record on first use through the
// resolver the asset system installs. Code that builds records in memory links
// the record directly.

#include <functional>
#include <memory>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "foundation/json/Record.h"

namespace Data
{

class RecordRefs
{
  public:
    static constexpr const char* NotResolvedText = "RecordRef: [{0}] cannot be resolved!";
    using Resolver = std::function<std::shared_ptr<Asset>(const Kelvo::AssetSystem::AssetRef&)>;
    // Loads the referenced record as the referencing field's type.
    using TypedLoader = std::function<std::shared_ptr<Asset>()>;

    // Installs the resolver; an empty one leaves every stored reference
    // unresolved (unless the asset system resolves them).
    static void SetResolver(Resolver resolver);
    // Without an installed resolver, references load their record through the
    // asset system (the manifest's bundle of the guid), mapped as the field's type.
    static void ResolveThroughAssets(bool on);
    // The record a stored reference names; none (after an error line) when it
    // cannot be resolved.
    static std::shared_ptr<Asset> Resolve(const Kelvo::AssetSystem::AssetRef& ref, const TypedLoader& typed = {},
                                          bool report = true);
};

template <class T> class RecordRef : public Kelvo::AssetSystem::AssetRef
{
  public:
    // The record type a stored reference must name (the content build checks it).
    using Referenced = T;
    RecordRef() = default;
    // A direct in-memory link.
    RecordRef(std::shared_ptr<T> record) : record(std::move(record)) {}

    // The record: the linked one, else the stored reference resolved (none for
    // a null reference or one that does not resolve to a T). A reference that
    // does not resolve yet (its bundle not synchronised) is tried again at the
    // next access; only its first failure is logged.
    const std::shared_ptr<T>& Get() const
    {
        if (!record && !IsNull())
        {
            record = std::dynamic_pointer_cast<T>(RecordRefs::Resolve(
                *this,
                [ref = Kelvo::AssetSystem::AssetRef(*this)]() mutable -> std::shared_ptr<Asset>
                { return ref.LoadAsset<T>(); },
                !reported));
            if (!record) reported = true;
        }
        return record;
    }
    T* operator->() const { return Get().get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const std::shared_ptr<T>& other) const { return Get() == other; }

  private:
    mutable std::shared_ptr<T> record;
    mutable bool reported = false;

    KELVO_RECORD_DERIVED(RecordRef, Kelvo::AssetSystem::AssetRef)
};

} // namespace Data
