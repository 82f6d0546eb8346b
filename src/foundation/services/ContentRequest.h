#pragma once
// A content load in progress, as the foundation sees it: polled for its progress
// 0..1 and done flag, with a priority that a caller may raise. The asset layer
// hands over its own asset request behind this interface; loads that finish
// without waiting use the plain stored form.

#include <cstdint>

namespace Kelvo
{

class ContentRequest
{
  public:
    virtual ~ContentRequest() = default;
    virtual float Progress() const { return progress; }
    virtual bool IsDone() const { return isDone; }
    virtual int32_t Priority() const { return priority; }
    virtual void SetPriority(int32_t value) { priority = value; }

    // Marks a stored request finished (progress 1).
    void Complete()
    {
        progress = 1.0f;
        isDone = true;
    }

  protected:
    float progress = 0.0f;
    bool isDone = false;
    int32_t priority = 0;
};

} // namespace Kelvo
