#pragma once
// Delayed and repeating calls measured in game time (scaled) or real time
// (unscaled): start-up retries, reward-flight returns, popups that close after a
// pause. A scheduler keeps its messages in insertion order; one pass per frame
// advances each by the frame time and afterwards drops the finished ones, so a
// call may schedule or cancel others while the pass runs.
//
// Ids are unique among the messages of a run (a counter, not a random draw), so
// cancelling one caller's call never stops another's.
//
// Main thread only. Callables are not guarded: an exception leaves the pass and
// the messages after it advance in the next frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Kelvo
{

// Methods the by-name forms of Invoke can reach. C++ has no run-time method
// lookup, so a type lists the methods it offers here once.
class InvokableMethods
{
  public:
    // An instance method without arguments of T, under T's display name.
    template <typename T>
    static void Register(std::string typeName, std::string methodName, void (T::*method)())
    {
        AddInstance(typeid(T), std::move(typeName), std::move(methodName),
                    [method](void* target) { (static_cast<T*>(target)->*method)(); });
    }
    // A static method of the type named `typeName`.
    static void RegisterStatic(std::string typeName, std::string methodName, std::function<void()> method);
    // Forgets every registration (tests).
    static void Clear();

    // The display name registered for the type, else its compiler name.
    static std::string TypeName(const std::type_info& type);
    // Null when the type has no such method.
    static std::function<void(void*)> FindInstance(const std::type_info& type, std::string_view methodName);
    static std::function<void()> FindStatic(std::string_view typeName, std::string_view methodName);

  private:
    static void AddInstance(const std::type_info& type, std::string typeName, std::string methodName,
                            std::function<void(void*)> call);
};

class InvokerBase
{
  public:
    // Log line of a by-name form whose method does not exist; {0} = "Target.Method".
    static constexpr const char* MethodNotFoundLog = "Message.Method[{0}] NOT Found!";
    static constexpr float MaxSeconds = 3.4028235e38f;

    class Message
    {
      public:
        // Clamps delay and repeat into [0, MaxSeconds] (negative and NaN give 0)
        // and, when both are 0, calls `del` at once and completes.
        Message(int32_t id, std::function<void()> del, float delay, float repeat, bool timeScaled,
                void* obj = nullptr, std::string name = {});

        int32_t id;
        void* obj;
        std::string name;
        float delay;
        float repeat;
        std::function<void()> del;
        float step = 0;

        bool Timescaled() const { return timescaled; }
        bool Complete() const { return complete; }
        void ForceComplete() { complete = true; }
        // Advances by `deltaTime` seconds, calling as often as the time covers.
        void Update(float deltaTime);

      private:
        void Call();
        bool timescaled;
        bool complete = false;
    };

    virtual ~InvokerBase() = default;
    InvokerBase(const InvokerBase&) = delete;
    InvokerBase& operator=(const InvokerBase&) = delete;

    // Calls `del` after `delay` seconds, then every `repeat` seconds when repeat
    // is above 0. Delay and repeat both 0: called before returning, nothing kept.
    int32_t Invoke(std::function<void()> del, float delay, float repeat = 0, bool timeScaled = true);
    // The instance method `name` of `obj`'s type (see InvokableMethods). A
    // missing method is logged and the message completes without a call.
    template <typename T>
    int32_t Invoke(T* obj, std::string_view name, float delay, float repeat = 0, bool timeScaled = true)
    {
        void* target = obj;
        const std::type_info* type = &typeid(T);
        if constexpr (std::is_polymorphic_v<T>)
            if (obj)
            {
                target = dynamic_cast<void*>(obj);
                type = &typeid(*obj);
            }
        return InvokeInstance(target, *type, name, delay, repeat, timeScaled);
    }
    // The static method `name` registered for `typeName`.
    int32_t Invoke(std::string_view typeName, std::string_view name, float delay, float repeat = 0,
                   bool timeScaled = true);

    // Completes the first pending message with this id; an unknown id does nothing.
    void CancelInvoke(int32_t id);

    // The per-frame pass.
    virtual void Update() = 0;

    const std::vector<std::unique_ptr<Message>>& Messages() const { return messages; }

  protected:
    InvokerBase() = default;
    // Walks the list by index (re-reading its length, so messages added by a
    // call run in the same pass) with each message's frame time, then sweeps.
    template <typename TimeOf> void Advance(TimeOf timeOf)
    {
        for (size_t i = 0; i < messages.size(); ++i)
        {
            Message& m = *messages[i];
            m.Update(timeOf(m));
        }
        RemoveCompleted();
    }
    void RemoveCompleted();

    std::vector<std::unique_ptr<Message>> messages;

  private:
    int32_t InvokeInstance(void* target, const std::type_info& type, std::string_view name, float delay,
                           float repeat, bool timeScaled);
    int32_t Add(std::unique_ptr<Message> message);
    int32_t NextId();
};

// The play-mode scheduler, advanced once per frame by its host object.
class InvokerRuntime final : public InvokerBase
{
  public:
    // Creates the host object (InvokerBehaviour) that drives Update and calls
    // `destroy` when it goes.
    explicit InvokerRuntime(std::function<void()> destroy);
    // Scaled messages advance by the engine's scaled frame time, the others by
    // its unscaled frame time.
    void Update() override;
};

// A wall-clock scheduler for tools outside play; nothing in the game drives it.
// Each pass advances every message by the device-clock time since the previous
// pass, at most 0.1 s.
class InvokerEditor final : public InvokerBase
{
  public:
    InvokerEditor();
    void Update() override;

    int64_t lastTime = 0;
    float deltaTime = 0;
};

} // namespace Kelvo
