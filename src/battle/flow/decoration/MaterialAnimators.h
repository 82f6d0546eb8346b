#pragma once
// Texture animation on shared materials (every renderer of the material shows
// it): a flip-book that swaps a texture property through a list of frames on
// scaled engine time, and a texture offset that scrolls by a speed. The
// material is the one content loads by the name `mat`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/math/Vector2.h"
#include "platform/render/Material.h"

class MaterialFrameAnimator : public Engine::Component
{
  public:
    // {0} the object's name.
    static constexpr const char* NoFramesText = "MaterialFrameAnimator[{0}]: no frames, nothing to animate";

    MaterialFrameAnimator() = default;
    MaterialFrameAnimator(const MaterialFrameAnimator& other)
        : Component(other), frameRate(other.frameRate), mat(other.mat), mat_field_name(other.mat_field_name),
          frames(other.frames)
    {
    }

    float frameRate = 30;
    std::string mat;
    std::string mat_field_name;
    // Texture names, at least one.
    std::vector<std::string> frames;
    int32_t mat_field_name_id = 0;
    double frameTime = 0;
    // The frame shown.
    int32_t index = 0;

    const std::shared_ptr<Engine::Material>& Material() const { return material; }

    void OnFirstFrame() override;
    void OnFrame() override;

    KELVO_RECORD(MaterialFrameAnimator, KELVO_FIELD(frameRate), KELVO_FIELD(mat), KELVO_FIELD(mat_field_name),
                 KELVO_FIELD(frames))

  private:
    std::shared_ptr<Engine::Material> material;
    std::vector<Engine::TexturePtr> textures;
};

class UVOffsetAnimate : public Engine::Component
{
  public:
    UVOffsetAnimate() = default;
    UVOffsetAnimate(const UVOffsetAnimate& other)
        : Component(other), mat(other.mat), speed(other.speed), timeScaled(other.timeScaled)
    {
    }

    std::string mat;
    // Main texture offset per second.
    Engine::Vector2 speed;
    // Off: unscaled frame time (it scrolls on while the battle is paused).
    bool timeScaled = true;

    const std::shared_ptr<Engine::Material>& Material() const { return material; }

    void OnFirstFrame() override;
    void OnFrame() override;

    KELVO_RECORD(UVOffsetAnimate, KELVO_FIELD(mat), KELVO_FIELD(speed), KELVO_FIELD(timeScaled))

  private:
    std::shared_ptr<Engine::Material> material;
};
