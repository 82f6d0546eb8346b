#pragma once
// The static access point of the delayed-call schedulers. The play-mode one is
// built on first access together with its host object and forgotten (with its
// pending calls) when that object is destroyed; the next access builds both anew.
//
//   Kelvo::Invoker::runtime()->Invoke([] { Retry(); }, 1.0f);

#include <memory>

#include "foundation/services/InvokerBase.h"

namespace Kelvo
{

class Invoker
{
  public:
    static constexpr const char* NotInPlayModeLog = "Invoker.runtime inaccessable. Play Mode Only!";

    // The play-mode scheduler; null (logged) while no engine runtime is alive.
    static InvokerRuntime* runtime();
    // The wall-clock scheduler for tools (created on first access).
    static InvokerEditor* editor();

  private:
    static std::unique_ptr<InvokerRuntime> _runtime;
    static std::unique_ptr<InvokerEditor> _editor;
};

} // namespace Kelvo
