/*
 * Owns the two schedulers and creates each on first access, handing out the play-mode one only
 * while an engine runtime exists.
 */
#include "foundation/services/Invoker.h"

#include <functional>

#include "platform/Log.h"
#include "platform/engine/Runtime.h"

namespace Kelvo
{

std::unique_ptr<InvokerRuntime> Invoker::_runtime;
std::unique_ptr<InvokerEditor> Invoker::_editor;

InvokerRuntime* Invoker::runtime()
{
    if (!Engine::Runtime::Current())
    {
        Engine::Log::Error(NotInPlayModeLog);
        return nullptr;
    }
    if (!_runtime)
    {
        // Given to the scheduler as its destroy callback; it frees the scheduler, so earlier
        // pointers to it become invalid.
        static const std::function<void()> forget = [] { _runtime.reset(); };
        _runtime = std::make_unique<InvokerRuntime>(forget);
    }
    return _runtime.get();
}

InvokerEditor* Invoker::editor()
{
    if (!_editor) _editor = std::make_unique<InvokerEditor>();
    return _editor.get();
}

} // namespace Kelvo
