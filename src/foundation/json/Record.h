#pragma once
// The member declaration of a mapped record: the one place that tells the
// Serializer and the Deserializer which members a record type has, in what
// order, with what visibility and markers. It stands in for the type
// information a reflecting language would give.
//
// How to declare a record
// -----------------------
// Write the record as the original declares it, then list every member, in
// declaration order, in one KELVO_RECORD at the end of the class body:
//
//     class Reward : public Data::Asset, public Kelvo::JSON::IFeedback
//     {
//     public:
//         int32_t count = 1;                          // public field
//         std::optional<std::string> note;           // text that may be null
//         std::vector<Item> items;                    // list of nested records
//         Kelvo::JSON::Dictionary<ItemType, int32_t> limits; // enum-keyed dictionary
//         int32_t Level() const { return level; }     // property: Level() / SetLevel()
//         void SetLevel(int32_t v) { level = v; }
//         void Deserialized() override { ... }       // after every member is read
//     private:
//         int32_t level = 0;
//         std::string cache;
//
//         KELVO_RECORD_DERIVED(Reward, Data::Asset,
//             KELVO_FIELD(count),
//             KELVO_FIELD(note),
//             KELVO_FIELD(items),
//             KELVO_FIELD(limits),
//             KELVO_FIELD(level, Private, KeyName("lvl")),
//             KELVO_FIELD(cache, Private),            // listed, never mapped
//             KELVO_PROPERTY(Level, PrivateSet))
//     };
//
// - KELVO_RECORD(Type, members...) for a record without a mapped base;
//   KELVO_RECORD_DERIVED(Type, Base, members...) when Base is itself a declared
//   record. A class derived from a declared record must have its own
//   declaration (an empty one is fine): using the base's silently would drop
//   the derived members, so it does not compile.
// - KELVO_FIELD(name, options...): a data member; the key is its name.
// - KELVO_PROPERTY(Name, options...): a property read through `Name()` and
//   written through `SetName(value)`. A property without a setter is not mapped;
//   leave it out.
// - Explicit forms when the key is not a C++ name or the accessors are named
//   otherwise: Field("key", &Type::member, options...),
//   Property("key", &Type::Getter, &Type::Setter, options...).
// - Options, in any order: Private or Protected (the member is not public;
//   Public is the default), PrivateSet / ProtectedSet / PrivateGet /
//   ProtectedGet (one accessor of a property), KeyName() or KeyName("key"),
//   Ignore(), EnumMask() (an authoring hint, no effect), NonNegative() (a
//   count, currency or level: read only from a JSON number of at least 0).
// - Types (what each becomes in JSON): bool, integers, float, double, enums
//   (their 32-bit number), std::string (always written; std::optional<std::string>
//   for a text that may be null), Engine::DateTime (universal ticks);
//   std::vector<T> (array); Kelvo::JSON::Dictionary with a value-kind key
//   (Dictionary.h: object in insertion order, keys as text; enum keys as their
//   decimal number; the standard maps are refused, since their key or hash
//   order would reorder stored documents); declared records
//   by value (always written), as std::shared_ptr / std::unique_ptr /
//   std::optional (left out while null); JSONNodePtr and the other node handles
//   (the node itself).
// - A record needs a default constructor; it may be private (the declaration
//   makes the mapping a friend).
// - Members are mapped by their declared type: a std::shared_ptr<Base> that
//   holds a derived record writes and reads the Base members only.
//
// Rules the mapping applies to the declaration (nothing else to remember):
// - a public field is mapped unless it carries Ignore; a non-public field only
//   with KeyName (Ignore is not looked at);
// - a property decides per direction by the accessor used: its getter when
//   writing JSON, its setter when reading; public: unless Ignore; non-public:
//   only with KeyName. So a public getter with a private setter is written but
//   read back only with KeyName;
// - the key is KeyName's text when it is not empty, else the member's name;
// - order: all fields, then all properties; the record's own members before
//   its base's (and the base's before the base's base); Private members of a
//   base are not part of a derived record (Protected ones are).
// - types the mapping cannot write, and declarations naming another class, fail
//   to compile.
//
// Types declared elsewhere (engine value kinds) are declared at namespace
// scope with KELVO_EXTERNAL_RECORD(Type, members...) (public members only).

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "foundation/json/EnumMask.h"
#include "foundation/json/Markers.h"

namespace Kelvo::JSON
{

enum class Visibility
{
    Public,
    Protected, // not public, still part of derived records
    Private,   // not public, not part of derived records
};

// Specialised by KELVO_EXTERNAL_RECORD for types whose class body we do not own.
template <class T>
struct RecordDeclaration;

struct Access;

namespace Declare
{

enum class Accessor
{
    Both,
    Get,
    Set,
};

template <Accessor A, Visibility V>
struct VisibilityOption
{
    static constexpr Accessor accessor = A;
    static constexpr Visibility visibility = V;
};

inline constexpr VisibilityOption<Accessor::Both, Visibility::Public> Public{};
inline constexpr VisibilityOption<Accessor::Both, Visibility::Protected> Protected{};
inline constexpr VisibilityOption<Accessor::Both, Visibility::Private> Private{};
inline constexpr VisibilityOption<Accessor::Get, Visibility::Protected> ProtectedGet{};
inline constexpr VisibilityOption<Accessor::Get, Visibility::Private> PrivateGet{};
inline constexpr VisibilityOption<Accessor::Set, Visibility::Protected> ProtectedSet{};
inline constexpr VisibilityOption<Accessor::Set, Visibility::Private> PrivateSet{};

template <class O>
struct IsVisibilityOption : std::false_type
{
};
template <Accessor A, Visibility V>
struct IsVisibilityOption<VisibilityOption<A, V>> : std::true_type
{
};

template <class O>
inline constexpr bool isOption =
    IsVisibilityOption<O>::value || std::is_same_v<O, KeyName> || std::is_same_v<O, Ignore> ||
    std::is_same_v<O, ::Kelvo::EnumMask> || std::is_same_v<O, NonNegative>;

// The types a NonNegative member may have: numbers, and optional numbers.
template <class M>
constexpr bool IsNumber()
{
    if constexpr (requires { typename M::value_type; requires std::is_same_v<M, std::optional<typename M::value_type>>; })
        return IsNumber<typename M::value_type>();
    else
        return std::is_arithmetic_v<M> && !std::is_same_v<M, bool>;
}

template <class O>
constexpr bool IsWholeMemberOption()
{
    if constexpr (IsVisibilityOption<O>::value)
        return O::accessor == Accessor::Both;
    else
        return true;
}

template <class... Opts>
constexpr Visibility VisibilityOf(Accessor which)
{
    Visibility v = Visibility::Public;
    auto apply = [&]<class O>() {
        if constexpr (IsVisibilityOption<O>::value)
            if (O::accessor == Accessor::Both || O::accessor == which)
                v = O::visibility;
    };
    (apply.template operator()<Opts>(), ...);
    static_cast<void>(apply);
    return v;
}

template <class... Opts>
constexpr std::string_view KeyOf(std::string_view name, const Opts&... opts)
{
    std::string_view key = name;
    auto apply = [&]<class O>(const O& o) {
        if constexpr (std::is_same_v<O, KeyName>)
            if (o.fieldName != nullptr && o.fieldName[0] != '\0')
                key = o.fieldName;
    };
    (apply(opts), ...);
    static_cast<void>(apply);
    return key;
}

constexpr bool Admitted(Visibility v, bool hasKeyName, bool hasIgnore)
{
    return v == Visibility::Public ? !hasIgnore : hasKeyName;
}

template <class Owner, class M, Visibility V, bool HasKeyName, bool HasIgnore, bool IsNonNegative>
struct FieldInfo
{
    using Type = M;
    static constexpr bool isField = true;
    static constexpr bool nonNegative = IsNonNegative;
    static constexpr bool writes = Admitted(V, HasKeyName, HasIgnore);
    static constexpr bool reads = writes;
    static constexpr bool inherited = V != Visibility::Private;

    std::string_view name;
    std::string_view key;
    M Owner::*member;

    template <class T>
    const M& Get(const T& object) const
    {
        return object.*member;
    }
    template <class T>
    M& Ref(T& object) const
    {
        return object.*member;
    }
};

template <class Owner, class Getter, class Setter, class M, Visibility GetV, Visibility SetV, bool HasKeyName,
          bool HasIgnore, bool IsNonNegative>
struct PropertyInfo
{
    using Type = M;
    static constexpr bool isField = false;
    static constexpr bool nonNegative = IsNonNegative;
    static constexpr bool writes = Admitted(GetV, HasKeyName, HasIgnore);
    static constexpr bool reads = Admitted(SetV, HasKeyName, HasIgnore);
    static constexpr bool inherited = GetV != Visibility::Private || SetV != Visibility::Private;

    std::string_view name;
    std::string_view key;
    Getter getter;
    Setter setter;

    template <class T>
    decltype(auto) Get(const T& object) const
    {
        return (static_cast<const Owner&>(object).*getter)();
    }
    template <class T>
    void Set(T& object, M&& value) const
    {
        (static_cast<Owner&>(object).*setter)(std::move(value));
    }
};

template <class P>
struct MemberFunctionClass;
template <class C, class R, class... A>
struct MemberFunctionClass<R (C::*)(A...) const>
{
    using Type = C;
    using Result = R;
};
template <class C, class R, class... A>
struct MemberFunctionClass<R (C::*)(A...) const noexcept>
{
    using Type = C;
    using Result = R;
};

template <class Owner, class M, class... Opts>
constexpr auto Field(std::string_view name, M Owner::*member, Opts... opts)
{
    static_assert(!std::is_function_v<M>, "a member function is a property: use KELVO_PROPERTY / Property");
    static_assert((isOption<Opts> && ...),
                  "options are Public, Protected, Private, KeyName(...), Ignore(), EnumMask() and NonNegative()");
    static_assert((IsWholeMemberOption<Opts>() && ...), "a field has one visibility: use Private or Protected");
    constexpr bool hasKeyName = (std::is_same_v<Opts, KeyName> || ...);
    constexpr bool hasIgnore = (std::is_same_v<Opts, Ignore> || ...);
    constexpr bool nonNegative = (std::is_same_v<Opts, NonNegative> || ...);
    static_assert(!nonNegative || IsNumber<M>(), "NonNegative() marks a number");
    return FieldInfo<Owner, M, VisibilityOf<Opts...>(Accessor::Both), hasKeyName, hasIgnore, nonNegative>{
        name, KeyOf(name, opts...), member};
}

template <class Getter, class Setter, class... Opts>
constexpr auto Property(std::string_view name, Getter getter, Setter setter, Opts... opts)
{
    using Owner = typename MemberFunctionClass<Getter>::Type;
    using M = std::remove_cvref_t<typename MemberFunctionClass<Getter>::Result>;
    static_assert(std::is_invocable_v<Setter, Owner&, M&&>, "the setter must take the getter's type");
    static_assert((isOption<Opts> && ...),
                  "options are Public, Protected, Private, the ...Get / ...Set forms, KeyName(...), Ignore(), "
                  "EnumMask(), NonNegative()");
    constexpr bool hasKeyName = (std::is_same_v<Opts, KeyName> || ...);
    constexpr bool hasIgnore = (std::is_same_v<Opts, Ignore> || ...);
    constexpr bool nonNegative = (std::is_same_v<Opts, NonNegative> || ...);
    static_assert(!nonNegative || IsNumber<M>(), "NonNegative() marks a number");
    return PropertyInfo<Owner, Getter, Setter, M, VisibilityOf<Opts...>(Accessor::Get),
                        VisibilityOf<Opts...>(Accessor::Set), hasKeyName, hasIgnore, nonNegative>{
        name, KeyOf(name, opts...), getter, setter};
}

// What a declaration gives: its own members in declaration order and its base.
template <class Self, class Base, class Entries>
struct OwnMembers
{
    using SelfType = Self;
    using BaseType = Base;
    Entries entries;
};

template <class Self, class Base, class... Entries>
constexpr auto Members(Entries... entries)
{
    static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, Self>, "the base named is not a base of the record");
    return OwnMembers<Self, Base, std::tuple<Entries...>>{std::tuple<Entries...>(entries...)};
}

// The flattened, ordered member list of a record: fields, then properties.
template <class Fields, class Properties>
struct MemberTable
{
    Fields fields;
    Properties properties;
};

template <bool Fields, class Tuple>
constexpr auto SelectKind(const Tuple& t)
{
    return std::apply(
        [](const auto&... e) {
            return std::tuple_cat([&] {
                if constexpr (std::remove_cvref_t<decltype(e)>::isField == Fields)
                    return std::tuple(e);
                else
                    return std::tuple<>();
            }()...);
        },
        t);
}

template <class Tuple>
constexpr auto SelectInherited(const Tuple& t)
{
    return std::apply(
        [](const auto&... e) {
            return std::tuple_cat([&] {
                if constexpr (std::remove_cvref_t<decltype(e)>::inherited)
                    return std::tuple(e);
                else
                    return std::tuple<>();
            }()...);
        },
        t);
}

} // namespace Declare

// The mapping's door into records: their declarations and private constructors.
struct Access
{
    template <class T>
    static constexpr bool IsDeclared()
    {
        if constexpr (requires { RecordDeclaration<T>::KelvoMembers(); })
            return true;
        else if constexpr (requires { typename T::KelvoSelf; })
            return std::is_same_v<typename T::KelvoSelf, T>;
        else
            return false;
    }

    // A class that inherits a declaration without having its own.
    template <class T>
    static constexpr bool InheritsDeclarationOnly()
    {
        if constexpr (requires { typename T::KelvoSelf; })
            return !std::is_same_v<typename T::KelvoSelf, T>;
        else
            return false;
    }

    template <class T>
    static constexpr auto Own()
    {
        if constexpr (requires { RecordDeclaration<T>::KelvoMembers(); })
            return RecordDeclaration<T>::KelvoMembers();
        else
            return T::KelvoMembers();
    }

    template <class T>
    static constexpr auto Table()
    {
        constexpr auto own = Own<T>();
        using Base = typename decltype(own)::BaseType;
        static_assert(std::is_same_v<typename decltype(own)::SelfType, T>, "the declaration names another class");
        auto fields = Declare::SelectKind<true>(own.entries);
        auto properties = Declare::SelectKind<false>(own.entries);
        if constexpr (std::is_void_v<Base>)
            return Declare::MemberTable<decltype(fields), decltype(properties)>{fields, properties};
        else
        {
            static_assert(IsDeclared<Base>(), "the base of a derived record must be a declared record");
            constexpr auto base = Table<Base>();
            auto allFields = std::tuple_cat(fields, Declare::SelectInherited(base.fields));
            auto allProperties = std::tuple_cat(properties, Declare::SelectInherited(base.properties));
            return Declare::MemberTable<decltype(allFields), decltype(allProperties)>{allFields, allProperties};
        }
    }

    // A record at its constructor defaults.
    template <class T>
    static T Make()
    {
        return T();
    }
    template <class T>
    static std::shared_ptr<T> MakeShared()
    {
        return std::shared_ptr<T>(new T());
    }
    template <class T>
    static std::unique_ptr<T> MakeUnique()
    {
        return std::unique_ptr<T>(new T());
    }
};

template <class T>
inline constexpr bool isDeclaredRecord = Access::IsDeclared<T>();

template <class T>
inline constexpr auto memberTable = Access::Table<T>();

// Calls f(member) for every member of T's table: fields, then properties.
template <class T, class F>
void ForEachMember(F&& f)
{
    std::apply([&](const auto&... m) { (f(m), ...); }, memberTable<T>.fields);
    std::apply([&](const auto&... m) { (f(m), ...); }, memberTable<T>.properties);
}

template <class T>
inline constexpr size_t memberCount =
    std::tuple_size_v<decltype(memberTable<T>.fields)> + std::tuple_size_v<decltype(memberTable<T>.properties)>;

} // namespace Kelvo::JSON

#define KELVO_DETAIL_OPTION_NAMES                                                                                    \
    using ::Kelvo::JSON::KeyName;                                                                                    \
    using ::Kelvo::JSON::Ignore;                                                                                     \
    using ::Kelvo::JSON::NonNegative;                                                                                \
    using ::Kelvo::EnumMask;                                                                                         \
    using ::Kelvo::JSON::Declare::Field;                                                                             \
    using ::Kelvo::JSON::Declare::Property;                                                                          \
    using ::Kelvo::JSON::Declare::Public;                                                                            \
    using ::Kelvo::JSON::Declare::Protected;                                                                         \
    using ::Kelvo::JSON::Declare::Private;                                                                           \
    using ::Kelvo::JSON::Declare::ProtectedGet;                                                                      \
    using ::Kelvo::JSON::Declare::PrivateGet;                                                                        \
    using ::Kelvo::JSON::Declare::ProtectedSet;                                                                      \
    using ::Kelvo::JSON::Declare::PrivateSet;                                                                        \
    static_cast<void>(Public), static_cast<void>(Protected), static_cast<void>(Private),                             \
        static_cast<void>(ProtectedGet), static_cast<void>(PrivateGet), static_cast<void>(ProtectedSet),             \
        static_cast<void>(PrivateSet);

#define KELVO_DETAIL_RECORD(Type, BaseType, ...)                                                                     \
    friend struct ::Kelvo::JSON::Access;                                                                             \
    using KelvoSelf = Type;                                                                                          \
    void KelvoCheckSelf() const                                                                                      \
    {                                                                                                                \
        static_assert(std::is_same_v<Type, std::remove_cvref_t<decltype(*this)>>,                                    \
                      "KELVO_RECORD must name the class it is declared in");                                         \
    }                                                                                                                \
    static constexpr auto KelvoMembers()                                                                             \
    {                                                                                                                \
        KELVO_DETAIL_OPTION_NAMES                                                                                    \
        return ::Kelvo::JSON::Declare::Members<Type, BaseType>(__VA_ARGS__);                                         \
    }

// The member list of a record without a mapped base (see the top of this file).
#define KELVO_RECORD(Type, ...) KELVO_DETAIL_RECORD(Type, void __VA_OPT__(, ) __VA_ARGS__)
// The member list of a record derived from the declared record Base.
#define KELVO_RECORD_DERIVED(Type, Base, ...) KELVO_DETAIL_RECORD(Type, Base __VA_OPT__(, ) __VA_ARGS__)

// A field keyed by its own name.
#define KELVO_FIELD(name, ...) ::Kelvo::JSON::Declare::Field(#name, &KelvoSelf::name __VA_OPT__(, ) __VA_ARGS__)
// A property read through name() and written through Setname(value), keyed by name.
#define KELVO_PROPERTY(name, ...)                                                                                    \
    ::Kelvo::JSON::Declare::Property(#name, &KelvoSelf::name, &KelvoSelf::Set##name __VA_OPT__(, ) __VA_ARGS__)

// The member list of a type declared elsewhere (at global namespace scope).
#define KELVO_EXTERNAL_RECORD(Type, ...)                                                                             \
    template <>                                                                                                      \
    struct Kelvo::JSON::RecordDeclaration<Type>                                                                      \
    {                                                                                                                \
        using KelvoSelf = Type;                                                                                      \
        static constexpr auto KelvoMembers()                                                                         \
        {                                                                                                            \
            KELVO_DETAIL_OPTION_NAMES                                                                                \
            return ::Kelvo::JSON::Declare::Members<Type, void>(__VA_ARGS__);                                         \
        }                                                                                                            \
    };
