#pragma once
// A request that carries an engine bundle. Kept for callers that poll one; no
// operation of the asset system creates it.

#include <memory>

#include "assets/AsyncRequest.h"
#include "platform/content/BundleFile.h"

namespace Kelvo::AssetSystem
{

class BundleAsyncRequest : public AsyncRequest
{
  public:
    std::shared_ptr<Engine::BundleFile> bundle;
};

} // namespace Kelvo::AssetSystem
