#pragma once
// A stored reference to a scene component or content object that callers use
// through an interface it implements. The object is held by a handle, so a
// destroyed one reads as empty; the interface pointer is a cache that is never
// stored.

#include <typeinfo>

#include "platform/engine/Handle.h"

namespace Kelvo
{

// The marker interface of the closed form.
class ISerializedInterface
{
  public:
    virtual ~ISerializedInterface() = default;
};

class SerializedInterfaceRef
{
  public:
    virtual ~SerializedInterfaceRef() = default;
    Engine::Trackable* Script() const { return m_Script.Get(); }
    virtual const std::type_info& GetInterfaceType() const = 0;

  protected:
    Engine::Handle<Engine::Trackable> m_Script;
};

template <class T>
class SerializedInterfaceRefOf : public SerializedInterfaceRef
{
  public:
    const std::type_info& GetInterfaceType() const override { return typeid(T); }

    // The cached interface, else the referenced object as T (null when it does
    // not implement T), cached.
    T* Instance()
    {
        Engine::Trackable* script = m_Script.Get();
        if (!script)
        {
            // The object is gone: so is the cache.
            instance = nullptr;
            return nullptr;
        }
        if (!instance)
            instance = dynamic_cast<T*>(script);
        return instance;
    }
    // Null clears the reference; an object implementing T is stored; any other
    // object is ignored.
    void SetInstance(Engine::Trackable* value)
    {
        if (!value)
        {
            m_Script.Reset();
            instance = nullptr;
            return;
        }
        if (T* asT = dynamic_cast<T*>(value))
        {
            m_Script = Engine::Handle<Engine::Trackable>(value);
            instance = asT;
        }
    }

  private:
    T* instance = nullptr;
};

class ISerializedInterfaceRef : public SerializedInterfaceRefOf<ISerializedInterface>
{
};

} // namespace Kelvo
