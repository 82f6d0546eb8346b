/*
 * Animates shared materials by swapping a texture property or by scrolling the main texture
 * offset. Both components look up their material on the first frame and change it on later ones.
 * The flip-book derives its frame from the engine clock and so cannot drift, while the scroll adds
 * to the offset the material already has.
 */
#include "battle/flow/decoration/MaterialAnimators.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/render/Shader.h"

void MaterialFrameAnimator::OnFirstFrame()
{
    if (!mat.empty()) material = Engine::Material::Shared(mat);
    mat_field_name_id = Engine::Shader::PropertyToID(mat_field_name);
    frameTime = 1.0 / frameRate;
    textures.clear();
    for (const std::string& name : frames)
        textures.push_back(std::make_shared<const Engine::Texture>(Engine::Texture{name}));
    if (textures.empty())
    {
        Engine::Log::Error(Engine::Format(NoFramesText, GetObject()->Name()));
        return;
    }
    // The frame `index` names is the one shown from the start.
    index = 0;
    if (material) material->SetTexture(mat_field_name_id, textures.front());
}

void MaterialFrameAnimator::OnFrame()
{
    if (textures.empty()) return;
    const auto count = int64_t(textures.size());
    // At 30 frames a second with 4 textures, 0.25 s gives step 7 and frame 3. At -30, 0.05 s gives
    // step -2, which the added count turns into frame 2 instead of a negative index.
    const double step = std::floor(Engine::Time::TimeSinceStart() / frameTime);
    // A rate of 0 holds the first frame; a negative one runs the list backwards.
    const int64_t frame = std::isfinite(step) ? ((int64_t(step) % count) + count) % count : 0;
    if (frame == index) return;
    index = int32_t(frame);
    if (material) material->SetTexture(mat_field_name_id, textures[size_t(frame)]);
}

void UVOffsetAnimate::OnFirstFrame()
{
    if (!mat.empty()) material = Engine::Material::Shared(mat);
}

void UVOffsetAnimate::OnFrame()
{
    if (!material) return;
    const double dt = timeScaled ? Engine::Time::DeltaTime() : Engine::Time::UnscaledDeltaTime();
    // The offset accumulates on the shared material, so two components naming the same one add
    // their speeds.
    material->SetMainTextureOffset(material->MainTextureOffset() + speed * float(dt));
}
