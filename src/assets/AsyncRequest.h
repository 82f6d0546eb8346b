#pragma once
// The request object every asynchronous operation of the asset system hands its
// caller, to be polled: progress 0..1, done, and a priority. The base only stores
// and returns values; bundle loaders, bulk downloads and asset and scene loads
// override what they compute.

#include <cstdint>

namespace Kelvo::AssetSystem
{

class AsyncRequest
{
  public:
    virtual ~AsyncRequest() = default;

    virtual float Progress() const { return progress; }
    virtual bool IsDone() const { return isDone; }
    virtual int32_t Priority() const { return priority; }
    virtual void SetPriority(int32_t value) { priority = value; }

  protected:
    float progress = 0;
    bool isDone = false;
    int32_t priority = 0;
};

} // namespace Kelvo::AssetSystem
