/*
 * Makes the engine's own component types available to templates and scenes written as data. The
 * mappings tie each JSON key to a getter and setter pair or to a plain member, and
 * RegisterEngineComponents then enters the types in the component registry under the names the
 * data uses. When a tree is built, the factory found under such a name adds the component and
 * fills it through its mapping. A new type therefore needs both a mapping and a registration.
 * ColorBlock and RectOffset are mapped but not registered, since they are values inside other
 * components and not components themselves.
 */
#include "foundation/content/EngineComponents.h"

#include "foundation/content/AnimatorData.h"
#include "foundation/content/NavSurfaceData.h"

#include "foundation/content/RecordFields.h"
#include "foundation/json/EngineRecords.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerLayerRules.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TimelinePlayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

// Field keys are the state's names in lower camel case, as the engine writes
// them. Members inherited from an engine base are listed again on each
// derived type, since these declarations cannot name a base.

// Rendering and cameras.
KELVO_EXTERNAL_RECORD(Engine::Renderer,
                      Property("localBounds", &Engine::Renderer::LocalBounds, &Engine::Renderer::SetLocalBounds),
                      Property("materials", &Engine::Renderer::MaterialNames, &Engine::Renderer::SetMaterialNames),
                      Property("shadowCasting", &Engine::Renderer::ShadowCasting, &Engine::Renderer::SetShadowCasting))
KELVO_EXTERNAL_RECORD(Engine::MeshRenderer,
                      Property("localBounds", &Engine::Renderer::LocalBounds, &Engine::Renderer::SetLocalBounds),
                      Property("materials", &Engine::Renderer::MaterialNames, &Engine::Renderer::SetMaterialNames),
                      Property("shadowCasting", &Engine::Renderer::ShadowCasting, &Engine::Renderer::SetShadowCasting))
KELVO_EXTERNAL_RECORD(Engine::MeshFilter,
                      Property("mesh", &Engine::MeshFilter::MeshName, &Engine::MeshFilter::SetMeshName))
KELVO_EXTERNAL_RECORD(Engine::SpriteRenderer,
                      Property("color", &Engine::SpriteRenderer::GetColor, &Engine::SpriteRenderer::SetColor),
                      Property("localBounds", &Engine::Renderer::LocalBounds, &Engine::Renderer::SetLocalBounds),
                      Property("materials", &Engine::Renderer::MaterialNames, &Engine::Renderer::SetMaterialNames),
                      Property("shadowCasting", &Engine::Renderer::ShadowCasting, &Engine::Renderer::SetShadowCasting))
KELVO_EXTERNAL_RECORD(Engine::LineRenderer,
                      Property("positions", &Engine::LineRenderer::Positions, &Engine::LineRenderer::SetPositionList),
                      Property("localBounds", &Engine::Renderer::LocalBounds, &Engine::Renderer::SetLocalBounds),
                      Property("materials", &Engine::Renderer::MaterialNames, &Engine::Renderer::SetMaterialNames),
                      Property("shadowCasting", &Engine::Renderer::ShadowCasting, &Engine::Renderer::SetShadowCasting))
KELVO_EXTERNAL_RECORD(Engine::Camera,
                      Property("renderType", &Engine::Camera::RenderType, &Engine::Camera::SetRenderType),
                      Property("clearFlags", &Engine::Camera::ClearFlags, &Engine::Camera::SetClearFlags),
                      Property("backgroundColor", &Engine::Camera::BackgroundColor,
                               &Engine::Camera::SetBackgroundColor),
                      Property("fieldOfView", &Engine::Camera::FieldOfView, &Engine::Camera::SetFieldOfView),
                      Property("nearClip", &Engine::Camera::NearClip, &Engine::Camera::SetNearClip),
                      Property("farClip", &Engine::Camera::FarClip, &Engine::Camera::SetFarClip),
                      Property("orthographic", &Engine::Camera::Orthographic, &Engine::Camera::SetOrthographic),
                      Property("orthographicSize", &Engine::Camera::OrthographicSize,
                               &Engine::Camera::SetOrthographicSize),
                      Property("pixelSize", &Engine::Camera::PixelSize, &Engine::Camera::SetPixelSize),
                      Property("cullingMask", &Engine::Camera::CullingMask, &Engine::Camera::SetCullingMask))
KELVO_EXTERNAL_RECORD(Engine::Light,
                      Property("intensity", &Engine::Light::Intensity, &Engine::Light::SetIntensity),
                      Property("color", &Engine::Light::GetColor, &Engine::Light::SetColor))
KELVO_EXTERNAL_RECORD(
    Engine::ParticleSystem,
    Property("duration", &Engine::ParticleSystem::Duration, &Engine::ParticleSystem::SetDuration),
    Property("looping", &Engine::ParticleSystem::Looping, &Engine::ParticleSystem::SetLooping),
    Property("startLifetime", &Engine::ParticleSystem::StartLifetime, &Engine::ParticleSystem::SetStartLifetime),
    Property("useUnscaledTime", &Engine::ParticleSystem::UseUnscaledTime, &Engine::ParticleSystem::SetUseUnscaledTime),
    Property("playOnAwake", &Engine::ParticleSystem::PlayOnAwake, &Engine::ParticleSystem::SetPlayOnAwake),
    Property("emissionRate", &Engine::ParticleSystem::EmissionRate, &Engine::ParticleSystem::SetEmissionRate),
    Property("shapePosition", &Engine::ParticleSystem::ShapePosition, &Engine::ParticleSystem::SetShapePosition),
    Property("shapeScale", &Engine::ParticleSystem::ShapeScale, &Engine::ParticleSystem::SetShapeScale))
KELVO_EXTERNAL_RECORD(Engine::TimelinePlayer,
                      Property("duration", &Engine::TimelinePlayer::Duration, &Engine::TimelinePlayer::SetDuration))

// Physics.
KELVO_EXTERNAL_RECORD(Engine::Collider,
                      Property("localBounds", &Engine::Collider::LocalBounds, &Engine::Collider::SetLocalBounds),
                      Property("isTrigger", &Engine::Collider::IsTrigger, &Engine::Collider::SetTrigger))
KELVO_EXTERNAL_RECORD(Engine::CapsuleCollider,
                      Property("radius", &Engine::CapsuleCollider::Radius, &Engine::CapsuleCollider::SetRadius),
                      Property("height", &Engine::CapsuleCollider::Height, &Engine::CapsuleCollider::SetHeight),
                      Property("center", &Engine::CapsuleCollider::Center, &Engine::CapsuleCollider::SetCenter),
                      Property("localBounds", &Engine::Collider::LocalBounds, &Engine::Collider::SetLocalBounds),
                      Property("isTrigger", &Engine::Collider::IsTrigger, &Engine::Collider::SetTrigger))
KELVO_EXTERNAL_RECORD(Engine::SphereCollider,
                      Property("radius", &Engine::SphereCollider::Radius, &Engine::SphereCollider::SetRadius),
                      Property("center", &Engine::SphereCollider::Center, &Engine::SphereCollider::SetCenter),
                      Property("isTrigger", &Engine::Collider::IsTrigger, &Engine::Collider::SetTrigger))
KELVO_EXTERNAL_RECORD(Engine::TriggerLayerRules,
                      Property("rules", &Engine::TriggerLayerRules::Rules, &Engine::TriggerLayerRules::SetRules))
KELVO_EXTERNAL_RECORD(Engine::Collider2D)
KELVO_EXTERNAL_RECORD(Engine::PhysicsRaycaster, Property("eventMask", &Engine::PhysicsRaycaster::EventMask,
                                                           &Engine::PhysicsRaycaster::SetEventMask))
KELVO_EXTERNAL_RECORD(Engine::RigidBody,
                      Property("velocity", &Engine::RigidBody::Velocity, &Engine::RigidBody::SetVelocity))

// Audio.
KELVO_EXTERNAL_RECORD(Engine::AudioListener)
KELVO_EXTERNAL_RECORD(Engine::AudioSource,
                      Property("volume", &Engine::AudioSource::Volume, &Engine::AudioSource::SetVolume),
                      Property("loop", &Engine::AudioSource::Loop, &Engine::AudioSource::SetLoop))

// Navigation.
KELVO_EXTERNAL_RECORD(Engine::NavAgent, Property("speed", &Engine::NavAgent::Speed, &Engine::NavAgent::SetSpeed),
                      Property("radius", &Engine::NavAgent::Radius, &Engine::NavAgent::SetRadius),
                      Property("baseOffset", &Engine::NavAgent::BaseOffset, &Engine::NavAgent::SetBaseOffset),
                      Property("areaMask", &Engine::NavAgent::AreaMask, &Engine::NavAgent::SetAreaMask),
                      Property("avoidancePriority", &Engine::NavAgent::AvoidancePriority,
                               &Engine::NavAgent::SetAvoidancePriority),
                      Property("updateRotation", &Engine::NavAgent::UpdateRotation,
                               &Engine::NavAgent::SetUpdateRotation))
KELVO_EXTERNAL_RECORD(Engine::NavObstacle,
                      Property("radius", &Engine::NavObstacle::Radius, &Engine::NavObstacle::SetRadius))

// Canvases and the UI.
KELVO_EXTERNAL_RECORD(Engine::RectTransform,
                      Property("anchorMin", &Engine::RectTransform::AnchorMin, &Engine::RectTransform::SetAnchorMin),
                      Property("anchorMax", &Engine::RectTransform::AnchorMax, &Engine::RectTransform::SetAnchorMax),
                      Property("pivot", &Engine::RectTransform::Pivot, &Engine::RectTransform::SetPivot),
                      Property("anchoredPosition", &Engine::RectTransform::AnchoredPosition,
                               &Engine::RectTransform::SetAnchoredPosition),
                      Property("sizeDelta", &Engine::RectTransform::SizeDelta, &Engine::RectTransform::SetSizeDelta))
KELVO_EXTERNAL_RECORD(Engine::Canvas,
                      Property("renderMode", &Engine::Canvas::GetRenderMode, &Engine::Canvas::SetRenderMode),
                      Property("sortingOrder", &Engine::Canvas::SortingOrder, &Engine::Canvas::SetSortingOrder),
                      Property("overrideSorting", &Engine::Canvas::OverrideSorting, &Engine::Canvas::SetOverrideSorting))
KELVO_EXTERNAL_RECORD(Engine::CanvasScaler,
                      Property("uiScaleMode", &Engine::CanvasScaler::UiScaleMode, &Engine::CanvasScaler::SetUiScaleMode),
                      Property("referenceResolution", &Engine::CanvasScaler::ReferenceResolution,
                               &Engine::CanvasScaler::SetReferenceResolution),
                      Property("matchWidthOrHeight", &Engine::CanvasScaler::MatchWidthOrHeight,
                               &Engine::CanvasScaler::SetMatchWidthOrHeight),
                      Property("scaleFactor", &Engine::CanvasScaler::ScaleFactor, &Engine::CanvasScaler::SetScaleFactor),
                      Property("referenceDpi", &Engine::CanvasScaler::ReferenceDpi, &Engine::CanvasScaler::SetReferenceDpi))
KELVO_EXTERNAL_RECORD(Engine::CanvasGroup, Property("alpha", &Engine::CanvasGroup::Alpha, &Engine::CanvasGroup::SetAlpha),
                      Property("interactable", &Engine::CanvasGroup::Interactable, &Engine::CanvasGroup::SetInteractable),
                      Property("blocksRaycasts", &Engine::CanvasGroup::BlocksRaycasts,
                               &Engine::CanvasGroup::SetBlocksRaycasts),
                      Property("ignoreParentGroups", &Engine::CanvasGroup::IgnoreParentGroups,
                               &Engine::CanvasGroup::SetIgnoreParentGroups))
KELVO_EXTERNAL_RECORD(Engine::GraphicRaycaster)
KELVO_EXTERNAL_RECORD(Engine::Image, Property("color", &Engine::Graphic::GetColor, &Engine::Graphic::SetColor),
                      Property("raycastTarget", &Engine::Graphic::RaycastTarget, &Engine::Graphic::SetRaycastTarget),
                      Property("type", &Engine::Image::GetType, &Engine::Image::SetType),
                      Property("fillAmount", &Engine::Image::FillAmount, &Engine::Image::SetFillAmount),
                      Property("preserveAspect", &Engine::Image::PreserveAspect, &Engine::Image::SetPreserveAspect))
KELVO_EXTERNAL_RECORD(Engine::TextLabel, Property("color", &Engine::Graphic::GetColor, &Engine::Graphic::SetColor),
                      Property("raycastTarget", &Engine::Graphic::RaycastTarget, &Engine::Graphic::SetRaycastTarget),
                      Property("text", &Engine::TextLabel::Text, &Engine::TextLabel::SetText),
                      Property("alignment", &Engine::TextLabel::Alignment, &Engine::TextLabel::SetAlignment),
                      Property("rightToLeft", &Engine::TextLabel::RightToLeft, &Engine::TextLabel::SetRightToLeft),
                      Property("fontSize", &Engine::TextLabel::FontSize, &Engine::TextLabel::SetFontSize))
KELVO_EXTERNAL_RECORD(Engine::Mask,
                      Property("showMaskGraphic", &Engine::Mask::ShowMaskGraphic, &Engine::Mask::SetShowMaskGraphic))
KELVO_EXTERNAL_RECORD(Engine::RectMask2D)
KELVO_EXTERNAL_RECORD(Engine::Selectable::ColorBlock, KELVO_FIELD(normalColor), KELVO_FIELD(pressedColor),
                      KELVO_FIELD(disabledColor), KELVO_FIELD(colorMultiplier))
KELVO_EXTERNAL_RECORD(Engine::Button,
                      Property("interactable", &Engine::Selectable::Interactable, &Engine::Selectable::SetInteractable),
                      Property("colors", &Engine::Selectable::Colors, &Engine::Selectable::SetColors))
KELVO_EXTERNAL_RECORD(Engine::Toggle,
                      Property("isOn", &Engine::Toggle::IsOn, &Engine::Toggle::SetIsOnWithoutNotify),
                      Property("interactable", &Engine::Selectable::Interactable, &Engine::Selectable::SetInteractable),
                      Property("colors", &Engine::Selectable::Colors, &Engine::Selectable::SetColors))
KELVO_EXTERNAL_RECORD(Engine::ToggleGroup, KELVO_FIELD(allowSwitchOff))
KELVO_EXTERNAL_RECORD(Engine::EventSystem)
KELVO_EXTERNAL_RECORD(Engine::Slider,
                      Property("interactable", &Engine::Selectable::Interactable, &Engine::Selectable::SetInteractable),
                      Property("colors", &Engine::Selectable::Colors, &Engine::Selectable::SetColors),
                      Property("minValue", &Engine::Slider::MinValue, &Engine::Slider::SetMinValue),
                      Property("maxValue", &Engine::Slider::MaxValue, &Engine::Slider::SetMaxValue),
                      Property("wholeNumbers", &Engine::Slider::WholeNumbers, &Engine::Slider::SetWholeNumbers),
                      Property("value", &Engine::Slider::Value, &Engine::Slider::SetValueWithoutNotify))
KELVO_EXTERNAL_RECORD(Engine::InputField, KELVO_FIELD(characterLimit),
                      Property("text", &Engine::InputField::Text, &Engine::InputField::SetTextWithoutNotify),
                      Property("interactable", &Engine::Selectable::Interactable, &Engine::Selectable::SetInteractable))
KELVO_EXTERNAL_RECORD(Engine::ScrollRect,
                      Property("horizontal", &Engine::ScrollRect::Horizontal, &Engine::ScrollRect::SetHorizontal),
                      Property("vertical", &Engine::ScrollRect::Vertical, &Engine::ScrollRect::SetVertical),
                      Property("movementType", &Engine::ScrollRect::Movement, &Engine::ScrollRect::SetMovement),
                      Property("elasticity", &Engine::ScrollRect::Elasticity, &Engine::ScrollRect::SetElasticity),
                      Property("inertia", &Engine::ScrollRect::Inertia, &Engine::ScrollRect::SetInertia),
                      Property("decelerationRate", &Engine::ScrollRect::DecelerationRate,
                               &Engine::ScrollRect::SetDecelerationRate))
KELVO_EXTERNAL_RECORD(Engine::RectOffset, KELVO_FIELD(left), KELVO_FIELD(right), KELVO_FIELD(top), KELVO_FIELD(bottom))
KELVO_EXTERNAL_RECORD(Engine::LayoutElement, KELVO_FIELD(ignoreLayout), KELVO_FIELD(minWidth), KELVO_FIELD(minHeight),
                      KELVO_FIELD(preferredWidth), KELVO_FIELD(preferredHeight), KELVO_FIELD(flexibleWidth),
                      KELVO_FIELD(flexibleHeight))
KELVO_EXTERNAL_RECORD(Engine::HorizontalLayoutGroup, KELVO_FIELD(spacing), KELVO_FIELD(childControlWidth),
                      KELVO_FIELD(childControlHeight), KELVO_FIELD(childForceExpandWidth),
                      KELVO_FIELD(childForceExpandHeight), KELVO_FIELD(reverseArrangement), KELVO_FIELD(padding),
                      KELVO_FIELD(childAlignment))
KELVO_EXTERNAL_RECORD(Engine::VerticalLayoutGroup, KELVO_FIELD(spacing), KELVO_FIELD(childControlWidth),
                      KELVO_FIELD(childControlHeight), KELVO_FIELD(childForceExpandWidth),
                      KELVO_FIELD(childForceExpandHeight), KELVO_FIELD(reverseArrangement), KELVO_FIELD(padding),
                      KELVO_FIELD(childAlignment))
KELVO_EXTERNAL_RECORD(Engine::GridLayoutGroup, KELVO_FIELD(cellSize), KELVO_FIELD(spacing), KELVO_FIELD(startAxis),
                      KELVO_FIELD(constraint), KELVO_FIELD(constraintCount), KELVO_FIELD(padding),
                      KELVO_FIELD(childAlignment))
KELVO_EXTERNAL_RECORD(Engine::ContentSizeFitter, KELVO_FIELD(horizontalFit), KELVO_FIELD(verticalFit))

namespace Kelvo::Content
{

// Enters the types in the registry and must run before any data naming them is built, because a
// lookup of an unregistered name gives null. The registry replaces an earlier entry of the same
// name, so a second call does no harm, but it also puts these factories back over a replacement
// registered in between. The order of the lines carries no meaning, as the registry sorts by name.
// The strings are what data files contain, so changing one breaks existing files even if the C++
// type keeps its name.
void RegisterEngineComponents()
{
    using namespace Engine;
    // Rendering and cameras.
    RecordFields::RegisterComponent<Renderer>("Renderer");
    // Adds "color" to the three keys shared with the other renderers. Those three go through the
    // accessors of Renderer, so a change to them there reaches this type too.
    RecordFields::RegisterComponent<SpriteRenderer>("SpriteRenderer");
    // Has the same three keys as the plain Renderer. The mesh itself is not among them: it is
    // named by the separate MeshFilter component.
    RecordFields::RegisterComponent<MeshRenderer>("MeshRenderer");
    // Its single key "mesh" holds the name of a mesh, not its geometry, so the data refers to a
    // mesh and does not contain one.
    RecordFields::RegisterComponent<MeshFilter>("MeshFilter");
    // The "positions" key takes the whole list of points in one value through SetPositionList, so
    // data cannot set a single point by itself.
    RecordFields::RegisterComponent<LineRenderer>("LineRenderer");
    // Both "fieldOfView" and "orthographicSize" are accepted whatever "orthographic" says. The
    // mapping does not tie them together, so data may carry values for both projections.
    RecordFields::RegisterComponent<Camera>("Camera");
    // Only intensity and color can come from data. Any other light setting has to be made in code
    // or needs a new Property in the mapping above.
    RecordFields::RegisterComponent<Light>("Light");
    // Only the duration is data. What the timeline plays is not part of the mapping and has to be
    // supplied by code.
    RecordFields::RegisterComponent<TimelinePlayer>("TimelinePlayer");
    // The mapping is a flat list of eight keys. The shape, for example, is given as
    // "shapePosition" and "shapeScale" side by side and not as a nested object.
    RecordFields::RegisterComponent<ParticleSystem>("ParticleSystem");
    // Physics.
    RecordFields::RegisterComponent<Collider>("Collider");
    // Takes both its own radius, height and center and the "localBounds" of the base Collider.
    // These are separate setters on one object, so check how they affect each other before giving
    // both in the same record.
    RecordFields::RegisterComponent<CapsuleCollider>("CapsuleCollider");
    // Unlike the capsule, its mapping has no "localBounds" key. The sphere is described by radius
    // and center alone, plus "isTrigger" from the base.
    RecordFields::RegisterComponent<SphereCollider>("SphereCollider");
    // Its mapping is empty, so data can add the component but not configure it. A record for it
    // needs no fields.
    RecordFields::RegisterComponent<Collider2D>("Collider2D");
    // The single key "eventMask" goes through a setter on the raycaster itself. It is a different
    // key from the camera's "cullingMask", and setting one here does not set the other.
    RecordFields::RegisterComponent<PhysicsRaycaster>("PhysicsRaycaster");
    // Velocity is the only key, so a body built from data can start out moving. Other body
    // settings are not reachable from a record.
    RecordFields::RegisterComponent<RigidBody>("RigidBody");
    // The "rules" key replaces the rules as one value through SetRules, so a record has to list
    // the full set it wants.
    RecordFields::RegisterComponent<TriggerLayerRules>("TriggerLayerRules");
    // Audio.
    RecordFields::RegisterComponent<AudioSource>("AudioSource");
    // Has an empty mapping: naming it in a record is all the data can do, and its presence on the
    // object is what counts.
    RecordFields::RegisterComponent<AudioListener>("AudioListener");
    // Animation.
    RegisterAnimator();
    // Navigation.
    RecordFields::RegisterComponent<NavAgent>("NavAgent");
    // Shares the "radius" key with NavAgent, but through its own accessors. The two mappings are
    // independent, so a key added to one does not appear on the other.
    RecordFields::RegisterComponent<NavObstacle>("NavObstacle");
    // The walkable ground takes its rectangles from the data.
    RegisterNavSurface();
    // Canvases and the UI.
    RecordFields::RegisterComponent<RectTransform>("RectTransform");
    // "sortingOrder" and "overrideSorting" are separate keys, and the mapping does not derive one
    // from the other. A record that wants its own sorting should state both.
    RecordFields::RegisterComponent<Canvas>("Canvas");
    // The keys for the different scale modes are accepted together: "referenceResolution" and
    // "matchWidthOrHeight" may stand beside "scaleFactor" and "referenceDpi". The mapping does not
    // check them against "uiScaleMode", so a key for a mode not in use is not reported here.
    RecordFields::RegisterComponent<CanvasScaler>("CanvasScaler");
    // The key "interactable" is also found on buttons, toggles, sliders and input fields, but here
    // it goes to the group's own setter and not to Selectable.
    RecordFields::RegisterComponent<CanvasGroup>("CanvasGroup");
    // Takes no fields. It is separate from PhysicsRaycaster, so an "eventMask" in its record has
    // no mapping to go to.
    RecordFields::RegisterComponent<GraphicRaycaster>("GraphicRaycaster");
    // Registered with an empty mapping, so data can place an event system on an object but has no
    // settings to give it.
    RecordFields::RegisterComponent<EventSystem>("EventSystem");
    // "color" and "raycastTarget" use the accessors of Graphic and are listed again for TextLabel.
    // The mapping has no key for the picture itself, so a record sets only how it is drawn.
    RecordFields::RegisterComponent<Image>("Image");
    // "text" is passed to SetText as it stands in the data. Nothing in this mapping translates or
    // looks it up, so localised text has to be put in by other code.
    RecordFields::RegisterComponent<TextLabel>("TextLabel");
    // Its key decides only whether the mask's own graphic is shown. That graphic is a component of
    // its own, with its own record.
    RecordFields::RegisterComponent<Mask>("Mask");
    // Needs no fields, unlike Mask, whose record can carry "showMaskGraphic".
    RecordFields::RegisterComponent<RectMask2D>("RectMask2D");
    // The keys are those of Selectable. "colors" is a nested object read through the ColorBlock
    // mapping, which is why that type is mapped although it is not registered. Click handlers are
    // not data and have to be attached in code.
    RecordFields::RegisterComponent<Button>("Button");
    // "isOn" is applied with SetIsOnWithoutNotify, so that loading a record does not look like a
    // user's click to listeners. Swapping in a notifying setter would run handlers while the tree
    // is still being built.
    RecordFields::RegisterComponent<Toggle>("Toggle");
    // The group's record holds only "allowSwitchOff". Which toggles belong to it is in neither
    // this mapping nor that of Toggle, so membership has to be set up elsewhere.
    RecordFields::RegisterComponent<ToggleGroup>("ToggleGroup");
    // The mapping lists the range and "wholeNumbers" before "value". Keep that order when adding
    // keys, since a value only makes sense against its range: 50 fits a range of 0 to 100 but not
    // one of 0 to 1. Like the toggle, it sets its value without notifying listeners.
    RecordFields::RegisterComponent<Slider>("Slider");
    // The initial text is set without notifying, so listeners do not take loaded text for typing.
    // "characterLimit" is a plain member with no setter behind it, so assigning it runs no code
    // that could shorten text already present.
    RecordFields::RegisterComponent<InputField>("InputField");
    // The mapping covers how scrolling behaves but not which object is scrolled. The key
    // "movementType" belongs to the accessors Movement and SetMovement, so search for those names
    // when tracing it in code.
    RecordFields::RegisterComponent<ScrollRect>("ScrollRect");
    // These keys are written straight to members, so no setter checks or adjusts the numbers on
    // the way in.
    RecordFields::RegisterComponent<LayoutElement>("LayoutElement");
    // "padding" is a nested object with left, right, top and bottom, read through the RectOffset
    // mapping. A record could say {"spacing":4,"padding":{"left":8}}.
    RecordFields::RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    // Has the same eight keys as the horizontal group, written out a second time. A key added to
    // one mapping has to be added to the other by hand to keep them alike.
    RecordFields::RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    // Shares "spacing", "padding" and "childAlignment" with the other two groups but has no child
    // control or expand keys. The size of its children comes from "cellSize" instead.
    RecordFields::RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
    // Width and height are fitted by separate keys, so a record may give one and leave the other
    // at its default.
    RecordFields::RegisterComponent<ContentSizeFitter>("ContentSizeFitter");
}

} // namespace Kelvo::Content
