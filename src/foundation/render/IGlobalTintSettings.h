#pragma once
// What the tint behaviour needs of a scene's global tint settings: applying them
// (ambient lighting and global shader colours). The settings asset itself is game
// content defined with the configuration, which implements this interface.

namespace Ravik
{

class IGlobalTintSettings
{
  public:
    virtual ~IGlobalTintSettings() = default;
    virtual void Apply() const = 0;
};

} // namespace Ravik
