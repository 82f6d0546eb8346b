/*
 * Schedules delayed and repeating calls that advance by a time step on each update. Each Invoke
 * form takes an id, wraps a callable in a Message and passes it to Add, which keeps only messages
 * still pending; the by-name forms first look the callable up in tables that registration must
 * have filled. Cancelling only flags a message, and RemoveCompleted erases it later. The play-mode
 * scheduler takes its step from engine time, the tool one from the device clock.
 */
#include "foundation/services/InvokerBase.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "foundation/services/InvokerBehaviour.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Time.h"
#include "platform/time/DeviceClock.h"

namespace Kelvo
{

namespace
{

struct InstanceType
{
    std::string name;
    std::map<std::string, std::function<void(void*)>, std::less<>> methods;
};

struct MethodTables
{
    std::unordered_map<std::type_index, InstanceType> instance;
    // Type name, then method name, then callable. The transparent std::less<> allows lookup by
    // string_view without building a string.
    std::map<std::string, std::map<std::string, std::function<void()>, std::less<>>, std::less<>> statics;
};

MethodTables& Tables()
{
    // Built on first use, so registration from static initialisers finds it constructed.
    static MethodTables tables;
    return tables;
}

float ClampSeconds(float value)
{
    // NaN and negative values count as 0, so a message can never stall or run backwards.
    if (!(value > 0)) return 0;
    return std::min(value, InvokerBase::MaxSeconds);
}

} // namespace

// ---------------------------------------------------------------------------
// InvokableMethods

void InvokableMethods::AddInstance(const std::type_info& type, std::string typeName, std::string methodName,
                                   std::function<void(void*)> call)
{
    InstanceType& entry = Tables().instance[std::type_index(type)];
    // Registering a type again replaces its name, and the same method name replaces the earlier
    // callable.
    entry.name = std::move(typeName);
    entry.methods[std::move(methodName)] = std::move(call);
}

void InvokableMethods::RegisterStatic(std::string typeName, std::string methodName,
                                      std::function<void()> method)
{
    Tables().statics[std::move(typeName)][std::move(methodName)] = std::move(method);
}

void InvokableMethods::Clear()
{
    Tables().instance.clear();
    Tables().statics.clear();
}

std::string InvokableMethods::TypeName(const std::type_info& type)
{
    auto it = Tables().instance.find(std::type_index(type));
    if (it != Tables().instance.end() && !it->second.name.empty()) return it->second.name;
    int status = 0;
    // The demangled buffer is allocated with malloc and freed below. On failure the raw type name
    // is used, and free accepts the null pointer.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::function<void(void*)> InvokableMethods::FindInstance(const std::type_info& type,
                                                          std::string_view methodName)
{
    // Matches the exact type only: a method registered for a base class is not found through a
    // derived type.
    auto it = Tables().instance.find(std::type_index(type));
    if (it == Tables().instance.end()) return {};
    auto m = it->second.methods.find(methodName);
    return m == it->second.methods.end() ? std::function<void(void*)>{} : m->second;
}

std::function<void()> InvokableMethods::FindStatic(std::string_view typeName, std::string_view methodName)
{
    auto it = Tables().statics.find(typeName);
    if (it == Tables().statics.end()) return {};
    auto m = it->second.find(methodName);
    return m == it->second.end() ? std::function<void()>{} : m->second;
}

// ---------------------------------------------------------------------------
// Message

InvokerBase::Message::Message(int32_t id, std::function<void()> del, float delay, float repeat,
                              bool timeScaled, void* obj, std::string name)
    : id(id), obj(obj), name(std::move(name)), delay(ClampSeconds(delay)), repeat(ClampSeconds(repeat)),
      del(std::move(del)), timescaled(timeScaled)
{
    // The this-> matters here and below: the bare names are the parameters, with del already moved
    // from and the times not clamped.
    if (!this->del)
    {
        // Nothing to call (a by-name method that does not exist): done at once.
        complete = true;
        return;
    }
    // With no delay and no repeat the call runs inside the constructor, before Invoke has returned
    // the id. A negative delay is clamped to 0 and takes this path too.
    if (this->delay == 0 && this->repeat == 0)
    {
        complete = true;
        this->del();
    }
}

void InvokerBase::Message::Call()
{
    if (del) del();
}

void InvokerBase::Message::Update(float dt)
{
    while (!complete)
    {
        // A message with a repeat but no delay skips this block, so its first call comes after one
        // full interval.
        if (delay != 0)
        {
            if (dt < delay)
            {
                delay -= dt;
                return;
            }
            dt -= delay;
            delay = 0;
            Call();
            // A call that cancelled its own message ends it.
            if (complete) return;
        }
        if (repeat == 0)
        {
            complete = true;
            return;
        }
        // Adds the part of the interval already waited in earlier updates.
        dt += step;
        if (dt < repeat)
        {
            step = dt;
            return;
        }
        step = 0;
        // If this call cancels its own message, the loop condition ends the catch-up.
        Call();
        float left = dt - repeat;
        // An interval too small to change the remainder would never end the catch-up.
        if (left == dt) return;
        dt = left;
        if (!(dt > 0)) return;
    }
}

// ---------------------------------------------------------------------------
// InvokerBase

int32_t InvokerBase::NextId()
{
    // Unique while pending: ids count up and, after the last positive value, start
    // again at 1, skipping any still in use.
    static int32_t last = 0;
    static bool wrapped = false;
    for (;;)
    {
        // The highest id handed out is 2147483646; the one after it is 1.
        if (last == std::numeric_limits<int32_t>::max() - 1)
        {
            last = 0;
            wrapped = true;
        }
        int32_t id = ++last;
        // Before the first wrap no id can repeat, so the scan of pending messages is skipped.
        if (!wrapped ||
            std::none_of(messages.begin(), messages.end(), [id](const auto& m) { return m->id == id; }))
            return id;
    }
}

int32_t InvokerBase::Add(std::unique_ptr<Message> message)
{
    // Read first, because moving the message into the list empties the pointer. A message already
    // complete is not stored, yet its id is still returned; cancelling that id later finds
    // nothing.
    int32_t id = message->id;
    if (!message->Complete()) messages.push_back(std::move(message));
    return id;
}

int32_t InvokerBase::Invoke(std::function<void()> del, float delay, float repeat, bool timeScaled)
{
    int32_t id = NextId();
    return Add(std::make_unique<Message>(id, std::move(del), delay, repeat, timeScaled));
}

int32_t InvokerBase::InvokeInstance(void* target, const std::type_info& type, std::string_view name,
                                    float delay, float repeat, bool timeScaled)
{
    int32_t id = NextId();
    std::function<void()> call;
    // A null target is reported like an unknown method. The call then stays empty, the message
    // completes at once and the caller still gets an id.
    if (auto method = target ? InvokableMethods::FindInstance(type, name) : nullptr)
        call = [method, target] { method(target); };
    else
        Engine::Log::Error(
            Engine::Format(MethodNotFoundLog, InvokableMethods::TypeName(type) + "." + std::string(name)));
    return Add(
        std::make_unique<Message>(id, std::move(call), delay, repeat, timeScaled, target, std::string(name)));
}

int32_t InvokerBase::Invoke(std::string_view typeName, std::string_view name, float delay, float repeat,
                            bool timeScaled)
{
    int32_t id = NextId();
    // This is a copy of the table entry, so clearing or replacing the registration later does not
    // affect a pending message.
    std::function<void()> call = InvokableMethods::FindStatic(typeName, name);
    if (!call)
        Engine::Log::Error(
            Engine::Format(MethodNotFoundLog, std::string(typeName) + "." + std::string(name)));
    return Add(std::make_unique<Message>(id, std::move(call), delay, repeat, timeScaled, nullptr,
                                         std::string(name)));
}

void InvokerBase::CancelInvoke(int32_t id)
{
    for (auto& m : messages)
        if (m->id == id)
        {
            // Flagged and not erased, because a call may cancel its own message while
            // Message::Update is still running on it. An unknown id is ignored.
            m->ForceComplete();
            return;
        }
}

void InvokerBase::RemoveCompleted()
{
    // Destroys messages, so it must not run while one of them is inside its Update.
    std::erase_if(messages, [](const std::unique_ptr<Message>& m) { return m->Complete(); });
}

// ---------------------------------------------------------------------------
// InvokerRuntime

InvokerRuntime::InvokerRuntime(std::function<void()> destroy)
{
    // The update callback holds a raw this, so the scheduler must stay at one address and outlive
    // the updates it receives.
    InvokerBehaviour::Init([this] { Update(); }, std::move(destroy));
}

void InvokerRuntime::Update()
{
    float scaled = static_cast<float>(Engine::Time::DeltaTime());
    float unscaled = static_cast<float>(Engine::Time::UnscaledDeltaTime());
    Advance([&](const Message& m) { return m.Timescaled() ? scaled : unscaled; });
}

// ---------------------------------------------------------------------------
// InvokerEditor

InvokerEditor::InvokerEditor() : lastTime(Engine::DeviceClock::Now().Ticks()) {}

void InvokerEditor::Update()
{
    int64_t now = Engine::DeviceClock::Now().Ticks();
    // A clock set backwards gives no time rather than negative time.
    double elapsed = std::max<int64_t>(0, now - lastTime) * 1e-7;
    // A tick counts as 100 ns. After a gap of 30,000,000 ticks (3 s) the messages advance by only
    // 0.1 s, so a long pause does not release a burst of repeats.
    deltaTime = static_cast<float>(std::min(0.1, elapsed));
    // Stored even when the clock went back, so the next update measures from the new time.
    lastTime = now;
    Advance([this](const Message&) { return deltaTime; });
}

} // namespace Kelvo
