#pragma once
// The request of an asynchronous asset load: the base request's progress, done
// flag and priority, and the loaded asset (or all loaded assets) once done. The
// base only stores values; the asset system's own request computes them.

#include <memory>
#include <vector>

#include "assets/AssetObject.h"
#include "assets/AsyncRequest.h"

namespace Kelvo::AssetSystem
{

class AssetAsyncRequest : public AsyncRequest
{
  public:
    virtual AssetObjectPtr Asset() const { return asset; }
    virtual std::vector<AssetObjectPtr> Assets() const { return assets; }

  protected:
    AssetObjectPtr asset;
    std::vector<AssetObjectPtr> assets;
};

} // namespace Kelvo::AssetSystem
