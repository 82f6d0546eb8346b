#pragma once
// The request of an asynchronous scene load: progress, done flag and priority of
// its own, and whether the loaded scene may activate. The base only stores
// values; the asset system's own request computes them.

#include <cstdint>

#include "assets/AsyncRequest.h"

namespace Kelvo::AssetSystem
{

class SceneAsyncRequest : public AsyncRequest
{
  public:
    float Progress() const override { return sceneProgress; }
    bool IsDone() const override { return sceneIsDone; }
    int32_t Priority() const override { return scenePriority; }
    void SetPriority(int32_t value) override { scenePriority = value; }
    // Done without a loaded scene: its bundle or scene could not be had, or
    // the engine's load failed.
    virtual bool Failed() const { return false; }
    virtual bool AllowSceneActivation() const { return allowSceneActivation; }
    virtual void SetAllowSceneActivation(bool value) { allowSceneActivation = value; }

  protected:
    float sceneProgress = 0;
    bool sceneIsDone = false;
    int32_t scenePriority = 0;
    bool allowSceneActivation = false;
};

} // namespace Kelvo::AssetSystem
