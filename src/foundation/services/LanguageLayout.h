#pragma once
// Keeps a label's reading direction in step with the selected language:
// refreshed when it becomes active and when the language changes while it is
// active. LanguageLayoutLabel sets the label's right-to-left flag and, when
// asked to, mirrors a left alignment to the right one in a right-to-left
// language and restores the authored alignment otherwise. A label authored
// right-aligned, centred or justified keeps its alignment.

#include <map>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Graphic.h"

namespace Kelvo::Localization
{

class LanguageLayout : public Engine::Component
{
  public:
    void OnActivate() override;
    void OnDeactivate() override;

  protected:
    LanguageLayout() = default;
    LanguageLayout(const LanguageLayout& other) : Component(other) {}
    virtual void Refresh() = 0;

  private:
    Engine::ListenerId languageListener = 0;
};

class LanguageLayoutLabel : public LanguageLayout
{
  public:
    bool mirrorTextAlignment = false;

    LanguageLayoutLabel() = default;
    LanguageLayoutLabel(const LanguageLayoutLabel& other)
        : LanguageLayout(other), mirrorTextAlignment(other.mirrorTextAlignment)
    {
    }

    // Each left alignment to the right one of the same vertical placement.
    static const std::map<Engine::TextAnchor, Engine::TextAnchor> leftRightMirror;

    void OnCreate() override;
    bool HasMirror() const;
    Engine::TextAnchor InitialAlignment() const { return initialAlignment; }

  protected:
    void Refresh() override;

  private:
    Engine::Handle<Engine::TextLabel> _label;
    Engine::TextAnchor initialAlignment = Engine::TextAnchor::UpperLeft;
};

} // namespace Kelvo::Localization
