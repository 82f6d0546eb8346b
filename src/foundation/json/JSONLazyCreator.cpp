#include "foundation/json/JSONLazyCreator.h"

#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"

namespace Kelvo::JSON
{

JSONLazyCreator::JSONLazyCreator(JSONNodePtr container_, std::optional<std::string> name_)
    : container(std::move(container_)), name(std::move(name_))
{
}

void JSONLazyCreator::Attach(JSONNodePtr node) const
{
    // A placeholder container compares equal to null, so test the pointer itself.
    if (container.get() == nullptr)
        throw JSONInvalidOperationException("JSON: write through a placeholder that has already created its member");
    JSONNodePtr target = container;
    if (name)
        target->Add(*name, std::move(node));
    else
        target->Add(std::move(node));
    container = nullptr;
}

void JSONLazyCreator::Add(std::string_view memberName, JSONNodePtr node)
{
    auto obj = std::make_shared<JSONClass>();
    obj->Add(memberName, std::move(node));
    Attach(obj);
}

void JSONLazyCreator::Add(JSONNodePtr node)
{
    auto arr = std::make_shared<JSONArray>();
    arr->Add(std::move(node));
    Attach(arr);
}

JSONNodePtr JSONLazyCreator::At(int) const { return std::make_shared<JSONLazyCreator>(Self()); }

void JSONLazyCreator::SetAt(int, JSONNodePtr node)
{
    auto arr = std::make_shared<JSONArray>();
    arr->Add(std::move(node));
    Attach(arr);
}

JSONNodePtr JSONLazyCreator::Get(std::string_view memberName) const
{
    return std::make_shared<JSONLazyCreator>(Self(), std::string(memberName));
}

void JSONLazyCreator::Set(std::string_view memberName, JSONNodePtr node)
{
    auto obj = std::make_shared<JSONClass>();
    obj->Set(memberName, std::move(node));
    Attach(obj);
}

void JSONLazyCreator::SetAsString(std::string_view value) { Attach(std::make_shared<JSONData>(std::string(value))); }

int32_t JSONLazyCreator::AsInt() const
{
    Attach(std::make_shared<JSONData>(int32_t(0)));
    return 0;
}
void JSONLazyCreator::SetAsInt(int32_t value) { Attach(std::make_shared<JSONData>(value)); }
void JSONLazyCreator::SetAsLong(int64_t value) { Attach(std::make_shared<JSONData>(value)); }
void JSONLazyCreator::SetAsULong(uint64_t value) { Attach(std::make_shared<JSONData>(value)); }

float JSONLazyCreator::AsFloat() const
{
    Attach(std::make_shared<JSONData>(0.0f));
    return 0;
}
void JSONLazyCreator::SetAsFloat(float value) { Attach(std::make_shared<JSONData>(value)); }

double JSONLazyCreator::AsDouble() const
{
    Attach(std::make_shared<JSONData>(0.0));
    return 0;
}
void JSONLazyCreator::SetAsDouble(double value) { Attach(std::make_shared<JSONData>(value)); }
void JSONLazyCreator::SetAsDecimal(Decimal value) { Attach(std::make_shared<JSONData>(value)); }

bool JSONLazyCreator::AsBool() const
{
    Attach(std::make_shared<JSONData>(false));
    return false;
}
void JSONLazyCreator::SetAsBool(bool value) { Attach(std::make_shared<JSONData>(value)); }

JSONArrayPtr JSONLazyCreator::AsArray() const
{
    auto arr = std::make_shared<JSONArray>();
    Attach(arr);
    return arr;
}

JSONClassPtr JSONLazyCreator::AsObject() const
{
    auto obj = std::make_shared<JSONClass>();
    Attach(obj);
    return obj;
}

} // namespace Kelvo::JSON
