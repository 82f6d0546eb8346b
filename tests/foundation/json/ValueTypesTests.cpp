/*
 * Covers three small serializable types: a value that keeps its content as text next to a type
 * tag, a version record fetched from the built-in resources on demand, and a date stored as ticks
 * and kind. The number locale, the resource registry and the held version record outlive a single
 * test, so tests that change them put them back or clear them at the end.
 */
#include <gtest/gtest.h>

#include "foundation/json/DateTimeSerializable.h"
#include "foundation/json/JSONValue.h"
#include "foundation/json/Utils.h"
#include "foundation/json/VersionHolder.h"
#include "platform/Log.h"
#include "platform/storage/BuiltinResources.h"

using namespace Kelvo::JSON;
using Engine::LogLevel;

TEST(JSONValue, SetStoresTheTextOfItsType)
{
    struct Case
    {
        JSONValueType type;
        const char* text;
        const char* stored;
    };
    // Text is normalised on the way in. A float keeps seven significant digits, unparsable numbers
    // become "0", and an Int given "1.5" also becomes "0" because it is not truncated to 1.
    // Booleans ignore case but accept no synonyms such as "yes", and strings keep their outer
    // spaces.
    const Case cases[] = {
        {JSONValueType::Float, "1.5", "1.5"},     {JSONValueType::Float, "0.1234567891", "0.1234568"},
        {JSONValueType::Float, "x", "0"},         {JSONValueType::Int, "abc", "0"},
        {JSONValueType::Int, " -12 ", "-12"},     {JSONValueType::Int, "1.5", "0"},
        {JSONValueType::Boolean, "yes", "False"}, {JSONValueType::Boolean, "tRUE", "True"},
        {JSONValueType::String, " a b ", " a b "},
    };
    for (const auto& c : cases)
    {
        JSONValue v;
        v.Set(c.type, c.text);
        EXPECT_EQ(v.Type(), c.type);
        EXPECT_EQ(v.RowValue(), c.stored) << c.text;
    }

    JSONValue f;
    f.Set(JSONValueType::Float, "1.5");
    EXPECT_EQ(f.AsFloat(), 1.5f);
    EXPECT_EQ(std::get<float>(f.GetGenericValue()), 1.5f);
    EXPECT_EQ(f.ToString(), "Float - 1.5");
}

TEST(JSONValue, WrongTypeReadsAndWritesChangeNothingAndLog)
{
    Engine::LogCapture log;
    JSONValue f(JSONValueType::Float);
    f.SetAsFloat(2.5f);
    // A read of the wrong type returns that type's empty value (0, false or an empty string) and
    // logs an error instead of converting 2.5 to 2.
    EXPECT_EQ(f.AsInt(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[JSONValue] Trying to get wrong type[Int] where set type is [Float]."));
    f.SetAsString("x");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[JSONValue] Trying to set wrong type[String] where set type is [Float]."));
    EXPECT_FALSE(f.AsBoolean());
    EXPECT_EQ(f.AsString(), "");
    // The refused SetAsString and the wrong reads above have left the stored text as it was.
    EXPECT_EQ(f.RowValue(), "2.5");
    EXPECT_EQ(log.Count("[JSONValue] Trying to get wrong type[Boolean] where set type is [Float]."), 1u);

    // A cast error, not a conversion.
    EXPECT_THROW(f.SetGenericValue(int32_t{3}), std::bad_variant_access);
    f.SetGenericValue(4.0f);
    EXPECT_EQ(f.AsFloat(), 4.0f);

    JSONValue odd;
    // A type outside the enum gets past SetType; the generic setter and getter then reach their
    // fallback branches, which log and yield an empty variant.
    odd.SetType(static_cast<JSONValueType>(9));
    odd.SetGenericValue(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "JSONValue.SetGenericValue(True) unimplemented!"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(odd.GetGenericValue()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "JSONValue.GetGenericValue() unimplemented!"));
}

TEST(JSONValue, TypedValuesIgnoreTheDevicesNumberFormat)
{
    const auto saved = Engine::Numbers::CurrentLocale();
    // In this locale the comma is the decimal sign, so parsing or printing through it would
    // misread "1.5" or store "1,5".
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Comma());
    JSONValue v;
    v.Set(JSONValueType::Float, "1.5");
    EXPECT_EQ(v.RowValue(), "1.5");
    EXPECT_EQ(v.AsFloat(), 1.5f);
    // Later tests expect the locale they started with.
    Engine::Numbers::SetCurrentLocale(saved);
}

TEST(JSONValue, MapsItsTypeAndText)
{
    JSONValue v;
    v.Set(JSONValueType::Int, "7");
    EXPECT_EQ(Serializer::Serialize(v)->ToString(), R"({"type":2,"rowValue":"7"})");
    // A value that was given a type but no text leaves rowValue out altogether, and the type is
    // written as its number.
    EXPECT_EQ(Serializer::Serialize(JSONValue(JSONValueType::Float))->ToString(), R"({"type":3})");
    JSONValue copy = Utils::Clone(v);
    EXPECT_EQ(copy.AsInt(), 7);
    EXPECT_EQ(std::get<std::monostate>(JSONValue().GetGenericValue()), std::monostate());
}

TEST(VersionHolder, LoadsTheBuiltInRecordOnFirstUse)
{
    // An earlier test may have registered a record or left one held, so both places are emptied
    // first.
    Engine::BuiltinResources::Clear();
    Kelvo::VersionHolder::Set(nullptr);
    EXPECT_FALSE(Kelvo::VersionHolder::IsLoaded());
    // Without a record the accessor falls back to 0. This failed lookup is not remembered: once a
    // record is registered below, the next accessor finds it.
    EXPECT_EQ(Kelvo::VersionHolder::VersionCode(), 0);

    auto record = Deserializer::Deserialize<Kelvo::VersionHolder>(std::string_view(
        R"({"platform":"Android","versionMajor":1,"versionMinor":4,"revision":2,"versionCode":142})"));
    Engine::BuiltinResources::Register(std::string(Kelvo::VersionHolder::FileName), record);
    EXPECT_EQ(Kelvo::VersionHolder::Platform(), "Android");
    EXPECT_EQ(Kelvo::VersionHolder::VersionMinor(), 4);
    EXPECT_TRUE(Kelvo::VersionHolder::IsLoaded());

    auto own = std::make_shared<Kelvo::VersionHolder>();
    own->versionCode = 9;
    Kelvo::VersionHolder::Set(own);
    // A record passed to Set replaces the loaded one, so the code is 9 and no longer 142.
    EXPECT_EQ(Kelvo::VersionHolder::VersionCode(), 9);
    Kelvo::VersionHolder::Set(nullptr);
    Engine::BuiltinResources::Clear();
}

TEST(DateTimeSerializable, FormatsWithTheUsersSeparators)
{
    Kelvo::DateTimeSerializable d(Engine::DateTime(2024, 3, 5, 7, 8, 9, Engine::DateTimeKind::Utc));
    // The day comes before the month: this is 5 March.
    EXPECT_EQ(d.ToString(), "07:08:09 05/03/2024");
    EXPECT_EQ(d.GetDateTime().Kind(), Engine::DateTimeKind::Utc);
    EXPECT_EQ(static_cast<Engine::DateTime>(d), Engine::DateTime(2024, 3, 5, 7, 8, 9));

    const auto saved = Engine::Numbers::CurrentLocale();
    Engine::Numbers::SetCurrentLocale(Engine::NumberLocale::Comma());
    // Only the date separator changes with the locale; the time keeps its colons.
    EXPECT_EQ(d.ToString(), "07:08:09 05.03.2024");
    Engine::Numbers::SetCurrentLocale(saved);

    // Ticks and kind are written as plain integers, so the text does not depend on the locale and
    // the value comes back exactly.
    EXPECT_EQ(Serializer::Serialize(d)->ToString(),
              R"({"ticks":)" + std::to_string(d.ticks) + R"(,"kind":1})");
    auto back = Deserializer::Deserialize<Kelvo::DateTimeSerializable>(Serializer::Serialize(d));
    EXPECT_EQ(back->ticks, d.ticks);
    EXPECT_EQ(back->kind, Engine::DateTimeKind::Utc);
}
