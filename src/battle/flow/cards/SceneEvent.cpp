/*
 * Keeps a table of scene calls keyed by component type and method name, and raises events against
 * it: code subscribers first, then the calls wired by data, in their order.
 */
#include "battle/flow/cards/SceneEvent.h"

#include <map>
#include <utility>

#include "foundation/services/InvokerBase.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace Ravik::Battle
{

namespace
{
std::map<std::pair<std::string, std::string>, std::function<void()>>& Offered()
{
    // Built at first use, so types may register during another source file's static
    // initialisation.
    static std::map<std::pair<std::string, std::string>, std::function<void()>> calls;
    return calls;
}
} // namespace

void SceneCalls::Add(const std::string& target, const std::string& method, std::function<void()> run)
{
    // A second offer under the same pair replaces the first.
    Offered()[{target, method}] = std::move(run);
}

bool SceneCalls::Exists(const SceneCall& call)
{
    return Offered().count({call.target, call.method}) > 0;
}

void SceneCalls::Run(const SceneCall& call)
{
    auto it = Offered().find({call.target, call.method});
    if (it == Offered().end())
    {
        Engine::Log::Error(Engine::Format(Kelvo::InvokerBase::MethodNotFoundLog, call.target + "." + call.method));
        return;
    }
    it->second();
}

void SceneEvent::Raise() const
{
    listeners.Raise();
    for (const SceneCall& call : calls)
        SceneCalls::Run(call);
}

} // namespace Ravik::Battle
