// Parse, parse + free and compact stringify throughput (bytes/s) beside two
// reference libraries, and the tree's memory per scalar (bytes allocated,
// counted by the allocator), on five generated documents of 1-2 MB shaped
// like what the game stores and downloads: a save, a bundle manifest, a
// language table, a document of reals (1-17 significant digits) and a
// pretty-printed document. Also: an object whose names are crafted to share
// the low bits of a fixed hash, beside one of ordinary names, and scaling
// cases (one long text, one wide object). The run ends with a table of the
// ratios.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/json/JSON.h"

using namespace Kelvo::JSON;

namespace
{

// The generator has a fixed seed, so a rebuilt document gets the same draws again. Every document
// function makes its own Gen, so a change to one document does not shift the random values of the
// others.
struct Gen
{
    std::mt19937_64 rng{12345};
    // Gives 0 to n - 1; n must not be zero.
    uint64_t U(uint64_t n) { return rng() % n; }
    std::string Hex(int n)
    {
        static const char* d = "0123456789abcdef";
        std::string s;
        for (int i = 0; i < n; ++i)
            s += d[U(16)];
        return s;
    }
    std::string Guid() { return Hex(8) + "-" + Hex(4) + "-" + Hex(4) + "-" + Hex(4) + "-" + Hex(12); }
    std::string Words(int n)
    {
        // The list must keep 16 entries, because the draw below is U(16). The accented word and
        // the curly quotes put multi-byte characters into the text, while needing no JSON escape.
        static const char* w[] = {"the", "tower", "shoots", "fire", "at", "incoming", "monsters", "gold",
                                  "chest", "upgrade", "level", "Épée", "“quoted”", "wave", "boss", "skill"};
        std::string s;
        for (int i = 0; i < n; ++i)
        {
            if (i)
                s += ' ';
            s += w[U(16)];
        }
        return s;
    }
};

std::string SaveDocument()
{
    Gen g;
    auto root = std::make_shared<JSONClass>();
    // Both handles refer to the same object: r is used for access by name, root for the final
    // ToString.
    JSONNodePtr r = root;
    r["version"]->SetAsInt(42);
    r["playerId"] = g.Guid();
    // Doubles of this size are 128 apart, so a parser that reads integers through a double would
    // lose the last digits. The value needs a true 64-bit path.
    r["lastSaveTicks"]->SetAsLong(638400000000000000 + static_cast<int64_t>(g.U(1000000)));
    auto items = r["items"]->AsArray();
    for (int i = 0; i < 9000; ++i)
    {
        auto it = std::make_shared<JSONClass>();
        it->Add("id", JSONData::Make(g.Guid()));
        it->Add("itemID", JSONData::Make(g.Guid()));
        it->Add("level", JSONData::Make(static_cast<int>(g.U(60))));
        it->Add("rarity", JSONData::Make(static_cast<int>(g.U(6))));
        // About half of the items carry this member, so the objects do not all have the same
        // shape.
        if (g.U(2))
            it->Add("count", JSONData::Make(static_cast<int>(g.U(5000))));
        items->Add(it);
    }
    // Here the member names are themselves random ids, unlike the items above, which repeat the
    // same few names thousands of times.
    auto skills = r["skills"]->AsObject();
    for (int i = 0; i < 2000; ++i)
    {
        auto s = std::make_shared<JSONClass>();
        s->Add("level", JSONData::Make(static_cast<int>(g.U(30))));
        // Division by 7 mostly gives fractions with no short decimal form; the quest progress
        // below uses tenths, which are short.
        s->Add("exp", JSONData::Make(static_cast<float>(g.U(100000)) / 7.0f));
        s->Add("unlocked", JSONData::Make(g.U(2) == 1));
        skills->Add(g.Guid(), s);
    }
    auto quests = r["quests"]->AsArray();
    for (int i = 0; i < 3000; ++i)
    {
        auto q = std::make_shared<JSONClass>();
        q->Add("id", JSONData::Make(static_cast<int>(g.U(1000))));
        q->Add("progress", JSONData::Make(static_cast<float>(g.U(1000)) / 10.0f));
        q->Add("claimed", JSONData::Make(false));
        q->Add("note", JSONData::Make(g.Words(4)));
        quests->Add(q);
    }
    return root->ToString();
}

std::string ManifestDocument()
{
    Gen g;
    auto root = std::make_shared<JSONClass>();
    root->Add("version", JSONData::Make(1234));
    root->Add("platform", JSONData::Make("Android"));
    auto bundles = std::make_shared<JSONArray>();
    root->Add("bundles", bundles);
    for (int b = 0; b < 450; ++b)
    {
        auto bundle = std::make_shared<JSONClass>();
        bundle->Add("name", JSONData::Make("bundle_" + g.Hex(6)));
        bundle->Add("hash", JSONData::Make(g.Hex(32)));
        // Values reach 3,999,999,999, above the 32-bit signed limit of 2,147,483,647, hence the
        // 64-bit cast.
        bundle->Add("crc", JSONData::Make(static_cast<int64_t>(g.U(4000000000))));
        bundle->Add("size", JSONData::Make(static_cast<int>(g.U(20000000))));
        auto deps = std::make_shared<JSONArray>();
        // These names are drawn afresh and do not refer to bundles of the same document; only
        // their shape matters here.
        for (int d = 0; d < 3; ++d)
            deps->Add(JSONData::Make("bundle_" + g.Hex(6)));
        bundle->Add("dependencies", deps);
        auto assets = std::make_shared<JSONArray>();
        for (int a = 0; a < 20; ++a)
        {
            auto asset = std::make_shared<JSONClass>();
            asset->Add("guid", JSONData::Make(g.Hex(32)));
            // The shift leaves 62 bits, so the cast to a signed 64-bit value cannot turn negative.
            asset->Add("localId", JSONData::Make(static_cast<int64_t>(g.rng() >> 2)));
            asset->Add("path", JSONData::Make("Assets/Maelon/Monsters/" + g.Guid() + ".asset"));
            assets->Add(asset);
        }
        bundle->Add("assets", assets);
        bundles->Add(bundle);
    }
    return root->ToString();
}

std::string LanguageDocument()
{
    Gen g;
    auto root = std::make_shared<JSONClass>();
    // The running index keeps the names distinct even when the four hex digits repeat. Each text
    // has 2 to 11 words.
    for (int i = 0; i < 25000; ++i)
        root->Add("key_" + std::to_string(i) + "_" + g.Hex(4), JSONData::Make(g.Words(2 + static_cast<int>(g.U(10)))));
    return root->ToString();
}

// Reals of 1 to 17 significant digits, in plain and exponent form.
std::string RealsDocument()
{
    Gen g;
    std::string text = "{\"reals\":[";
    for (int i = 0; i < 100000; ++i)
    {
        if (i)
            text += ',';
        if (g.U(4) == 0)
            text += '-';
        int digits = 1 + static_cast<int>(g.U(17));
        std::string d;
        // The first digit is drawn from 1 to 9, since JSON allows no leading zero in front of
        // other digits.
        for (int k = 0; k < digits; ++k)
            d += static_cast<char>('0' + (k == 0 ? 1 + g.U(9) : g.U(10)));
        // The point may fall at 0 to digits, and both ends mean no point at all. With the digits
        // 527, position 1 gives 5.27, while 0 and 3 leave the integer 527.
        size_t point = g.U(static_cast<uint64_t>(digits) + 1);
        if (point > 0 && point < d.size())
            d.insert(point, ".");
        text += d;
        // A third of the numbers get an exponent from -30 to 29. With at most 17 digits in front,
        // the values stay far inside the range of a double.
        if (g.U(3) == 0)
            text += "E" + std::to_string(static_cast<int>(g.U(60)) - 30);
    }
    return text + "]}";
}

// The manifest with white space and line breaks, as people write files.
std::string PrettyDocument() { return nlohmann::json::parse(ManifestDocument()).dump(2); }

// The document index 0 to 4 is shared by Doc, DocName, the registered ranges and the rows of the
// final table. A new document needs an entry at the same position in both arrays and a higher
// count here.
constexpr int DocCount = 5;

const std::string& Doc(int which)
{
    // All five texts are built on the first call, whichever index is asked for, and live until the
    // program ends, so the returned references stay valid.
    static const std::string docs[DocCount] = {SaveDocument(), ManifestDocument(), LanguageDocument(),
                                               RealsDocument(), PrettyDocument()};
    return docs[which];
}

const char* DocName(int which)
{
    static const char* names[DocCount] = {"save", "manifest", "language", "reals", "pretty"};
    return names[which];
}

void Label(benchmark::State& state, int which)
{
    // Call this after the timing loop, when iterations() holds the final count. The library turns
    // the byte total into the bytes_per_second counter, which the table reporter reads.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Doc(which).size()));
    state.SetLabel(std::string(DocName(which)) + " " + std::to_string(Doc(which).size() / 1024) + " KB");
}

// Parse alone: trees are kept until the timing pauses, then freed.
template <class Make>
void ParseOnly(benchmark::State& state, Make make)
{
    int which = static_cast<int>(state.range(0));
    // The element type is whatever the maker returns: a node pointer, a json value or a unique_ptr
    // to a document.
    std::vector<decltype(make(Doc(which)))> kept;
    // Room for a full batch up front, so that push_back does not reallocate while the clock runs.
    kept.reserve(4);
    for (auto _ : state)
    {
        kept.push_back(make(Doc(which)));
        // Freeing in batches of four bounds the memory held and spreads the cost of pausing the
        // clock over four parses.
        if (kept.size() == 4)
        {
            state.PauseTiming();
            kept.clear();
            state.ResumeTiming();
        }
    }
    // Frees the rest of an unfinished batch once the loop has stopped the clock: after 10
    // iterations, two batches are gone and two trees remain.
    kept.clear();
    Label(state, which);
}

JSONNodePtr KelvoTree(const std::string& text) { return JSONNode::Parse(text); }
nlohmann::json NlohmannTree(const std::string& text) { return nlohmann::json::parse(text); }
// Parsing from a const text copies the strings into the tree and leaves the source as it was, so
// the shared document can be parsed again.
std::unique_ptr<rapidjson::Document> RapidTree(const std::string& text)
{
    auto d = std::make_unique<rapidjson::Document>();
    d->Parse(text.c_str());
    return d;
}

// The function names are part of the table lookup: PrintTable joins measure, library and index, as
// in ParseKelvo/0. A renamed function would drop out of the table or show as zero.
void ParseKelvo(benchmark::State& state) { ParseOnly(state, KelvoTree); }
void ParseNlohmann(benchmark::State& state) { ParseOnly(state, NlohmannTree); }
void ParseRapidJSON(benchmark::State& state) { ParseOnly(state, RapidTree); }

// The returned tree is a temporary that dies at the end of the statement, so its release counts in
// the time. That is the difference from ParseOnly.
void ParseFreeKelvo(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONNode::Parse(Doc(which)));
    Label(state, which);
}

void ParseFreeNlohmann(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(Doc(which)));
    Label(state, which);
}

void ParseFreeRapidJSON(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // Declared inside the loop so that its destructor runs, and is timed, in each iteration.
        rapidjson::Document d;
        d.Parse(Doc(which).c_str());
        benchmark::DoNotOptimize(d.IsObject());
    }
    Label(state, which);
}

void StringifyKelvo(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    // The tree is made once, outside the clock. Label still uses the size of the source text, so
    // for the pretty document the rate counts white space that the compact output does not
    // contain; this holds for all three libraries, which keeps their ratios comparable.
    JSONNodePtr tree = JSONNode::Parse(Doc(which));
    for (auto _ : state)
        benchmark::DoNotOptimize(tree->ToString());
    Label(state, which);
}

void StringifyNlohmann(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    auto tree = nlohmann::json::parse(Doc(which));
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.dump());
    Label(state, which);
}

void StringifyRapidJSON(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    rapidjson::Document d;
    d.Parse(Doc(which).c_str());
    for (auto _ : state)
    {
        // A new buffer each time makes its growth part of the measured work, as it is for the
        // strings that the other two libraries return.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        d.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    Label(state, which);
}

// Scaling: one long text value, and one object with many members. Time per
// byte / per member must stay flat (no quadratic paths).
std::string LongStringDocument(size_t n)
{
    std::string value;
    Gen g;
    // Each piece ends in a line break and a double quote, both of which must be escaped, so the
    // text alternates plain runs with escapes. The length passes n by less than one piece.
    while (value.size() < n)
        value += g.Words(8) + "\n\"";
    auto arr = std::make_shared<JSONArray>();
    arr->Add(JSONData::Make(value));
    return arr->ToString();
}

std::string WideObjectDocument(size_t n)
{
    auto obj = std::make_shared<JSONClass>();
    for (size_t i = 0; i < n; ++i)
        obj->Add("member" + std::to_string(i), JSONData::Make(static_cast<int>(i)));
    return obj->ToString();
}

void ParseLongString(benchmark::State& state)
{
    std::string doc = LongStringDocument(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONNode::Parse(doc));
    // Gives the library the N against which it fits the linear complexity asked for at
    // registration.
    state.SetComplexityN(state.range(0));
}

void StringifyLongString(benchmark::State& state)
{
    // Goes through text and back, so the tree being written is a parsed one, as in StringifyKelvo.
    JSONNodePtr tree = JSONNode::Parse(LongStringDocument(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(tree->ToString());
    state.SetComplexityN(state.range(0));
}

void ParseWideObject(benchmark::State& state)
{
    std::string doc = WideObjectDocument(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONNode::Parse(doc));
    state.SetComplexityN(state.range(0));
}

void LookupWideObject(benchmark::State& state)
{
    JSONNodePtr tree = JSONNode::Parse(WideObjectDocument(static_cast<size_t>(state.range(0))));
    auto obj = tree->AsObject();
    // The names are prepared outside the loop, so that only lookups are timed. They must follow
    // the naming of WideObjectDocument, because each one is expected to be found.
    std::vector<std::string> names;
    for (int64_t i = 0; i < state.range(0); ++i)
        names.push_back("member" + std::to_string(i));
    for (auto _ : state)
    {
        // One iteration looks up all N members, so its time grows in proportion to N as long as a
        // single lookup does not slow down with the size of the object.
        int64_t sum = 0;
        for (const auto& n : names)
            sum += obj->GetIfPresent(n)->AsInt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}

// ---- Names crafted against a fixed hash ------------------------------------

// Names of 13 characters whose 32-bit FNV-1a hash shares its low 18 bits (the
// low bits decide the slot of a table of 2^18 entries, which 80,000 members
// take): "n" followed by three blocks of four characters, each block leaving
// the low bits of the hash as they were.
std::vector<std::string> CraftedNames(size_t n)
{
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Exclusive-or with a byte and multiplication both determine the low 18 result bits from the
    // low 18 input bits alone. A block that brings the low bits of start back to themselves
    // therefore does so after any earlier block too, which is why blocks can be chained freely.
    constexpr uint32_t prime = 16777619u, mask = (1u << 18) - 1;
    uint32_t start = (2166136261u ^ 'n') * prime;
    std::vector<std::string> blocks;
    // The string_view leaves out the terminating zero, which a loop over the bare array would
    // visit as a character.
    for (char a : std::string_view(alphabet))
    {
        uint32_t ha = (start ^ static_cast<unsigned char>(a)) * prime;
        for (char b : std::string_view(alphabet))
        {
            uint32_t hb = (ha ^ static_cast<unsigned char>(b)) * prime;
            for (char c : std::string_view(alphabet))
            {
                uint32_t hc = (hb ^ static_cast<unsigned char>(c)) * prime;
                // There are 62^4 = 14,776,336 candidates, and about one in 2^18 = 262,144 matches
                // by chance, so some 56 blocks can be expected.
                for (char d : std::string_view(alphabet))
                    if ((((hc ^ static_cast<unsigned char>(d)) * prime) & mask) == (start & mask))
                        blocks.push_back(std::string{a, b, c, d});
            }
        }
    }
    std::vector<std::string> names;
    for (size_t i = 0; names.size() < n; ++i)
    {
        size_t k = blocks.size();
        // Reads i as a three-digit number in base k, lowest digit first, so the names stay
        // distinct while i is below k^3. With k = 56, i = 57 picks blocks 1, 1 and 0. For 80,000
        // distinct names k must be at least 44, as 44^3 is 85,184.
        names.push_back("n" + blocks[i % k] + blocks[(i / k) % k] + blocks[(i / k / k) % k]);
    }
    return names;
}

std::string NamesDocument(bool crafted)
{
    constexpr size_t count = 80000;
    std::vector<std::string> names;
    if (crafted)
        names = CraftedNames(count);
    else
    {
        Gen g;
        // One letter and 12 hex digits give the same 13 characters as a crafted name. Both
        // documents thus have the same size, and a difference in speed comes from the names alone.
        for (size_t i = 0; i < count; ++i)
            names.push_back("n" + g.Hex(12));
    }
    std::string text = "{";
    // The text is joined by hand, which works because the names hold only letters and digits and
    // need no escaping. A comma goes before every member but the first.
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? ",\"" : "\"") + names[i] + "\":" + std::to_string(i);
    return text + "}";
}

const std::string& NamesDoc(int crafted)
{
    // Index 0 is the ordinary document and 1 the crafted one, matching the benchmark argument and
    // the /0 and /1 names that PrintTable looks up.
    static const std::string docs[2] = {NamesDocument(false), NamesDocument(true)};
    return docs[crafted];
}

void ParseNamesKelvo(benchmark::State& state)
{
    // Fetched before the loop, so building the names stays outside the clock.
    const std::string& doc = NamesDoc(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONNode::Parse(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
    state.SetLabel(state.range(0) ? "crafted names" : "ordinary names");
}

void ParseNamesRapidJSON(benchmark::State& state)
{
    const std::string& doc = NamesDoc(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        rapidjson::Document d;
        d.Parse(doc.c_str());
        benchmark::DoNotOptimize(d.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
    state.SetLabel(state.range(0) ? "crafted names" : "ordinary names");
}

// ---- Tree memory ---------------------------------------------------------------

size_t AllocatedBytes()
{
    struct mallinfo2 m = mallinfo2();
    // Large blocks that the allocator maps directly are counted apart from the ordinary ones in
    // use, so both figures are needed.
    return m.uordblks + m.hblkhd;
}

size_t CountScalars(const nlohmann::json& j)
{
    if (j.is_object() || j.is_array())
    {
        // Containers add nothing of their own and an empty one counts as 0: {"a":[1,2],"b":{}} has
        // 2 scalars.
        size_t n = 0;
        for (const auto& e : j)
            n += CountScalars(e);
        return n;
    }
    return 1;
}

// Bytes the allocator hands out while a tree is built and kept, measured on a
// thread of its own (whose node pool starts empty).
size_t TreeBytes(const std::function<void()>& build)
{
    size_t bytes = 0;
    // The join makes the result ready before it is read and keeps the captured references valid
    // for as long as the thread runs.
    std::thread([&] {
        size_t before = AllocatedBytes();
        build();
        bytes = AllocatedBytes() - before;
    }).join();
    return bytes;
}

void TreeMemory(benchmark::State& state, int library)
{
    int which = static_cast<int>(state.range(0));
    const std::string& text = Doc(which);
    // Counted with one library for all three, so that each figure has the same divisor.
    size_t scalars = CountScalars(nlohmann::json::parse(text));
    size_t bytes = 0;
    for (auto _ : state)
    {
        if (library == 0)
            // Kept for the whole run: freed here, its blocks would serve the next measurement.
            bytes = TreeBytes([&] { new JSONNodePtr(JSONNode::Parse(text)); });
        else if (library == 1)
        {
            nlohmann::json* tree = nullptr;
            bytes = TreeBytes([&] { tree = new nlohmann::json(nlohmann::json::parse(text)); });
            // Deleted only after TreeBytes has taken its second reading; freeing the tree inside
            // the callback would take it out of the measurement.
            delete tree;
        }
        else
        {
            rapidjson::Document* tree = nullptr;
            bytes = TreeBytes([&] {
                tree = new rapidjson::Document();
                tree->Parse(text.c_str());
            });
            delete tree;
        }
    }
    // TableReporter finds this counter by its name, so the two strings must match.
    state.counters["bytes_per_scalar"] = static_cast<double>(bytes) / static_cast<double>(scalars);
    state.SetLabel(std::string(DocName(which)) + " " + std::to_string(scalars) + " scalars");
}

void TreeMemoryKelvo(benchmark::State& state) { TreeMemory(state, 0); }
void TreeMemoryNlohmann(benchmark::State& state) { TreeMemory(state, 1); }
void TreeMemoryRapidJSON(benchmark::State& state) { TreeMemory(state, 2); }

// ---- The side-by-side table ----------------------------------------------------

class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Best of the repetitions: the machine may be shared.
        for (const Run& r : runs)
        {
            // With repetitions the library also reports means, medians and deviations, which must
            // not compete with real runs for the best value.
            if (r.run_type == Run::RT_Aggregate)
                continue;
            // A run without the counter yields 0, since speed runs have no memory figure and
            // memory runs have no byte rate.
            auto at = [&](const char* name) {
                auto it = r.counters.find(name);
                return it == r.counters.end() ? 0.0 : static_cast<double>(it->second);
            };
            // Fixed iteration counts add "/iterations:N" to the name; the table looks up the bare one.
            std::string name = r.benchmark_name();
            // Removes only that one part: TreeMemoryKelvo/0/iterations:1 becomes
            // TreeMemoryKelvo/0, and any part that follows, up to the end of the name, is kept.
            if (size_t cut = name.find("/iterations:"); cut != std::string::npos)
                name.erase(cut, name.find('/', cut + 1) == std::string::npos ? std::string::npos : name.find('/', cut + 1) - cut);
            // The first run of a name stores both figures. Later repetitions can only raise the
            // speed, while the memory figure stays that of the first.
            auto [it, fresh] = values.try_emplace(name, at("bytes_per_second") / 1e6, at("bytes_per_scalar"));
            if (!fresh)
                it->second.first = std::max(it->second.first, at("bytes_per_second") / 1e6);
        }
        // Hands the runs on, so the usual console output appears as well.
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintTable() const
    {
        // A benchmark that did not run, for example because of a filter, reads as 0.
        auto v = [&](const std::string& name, bool memory) {
            auto it = values.find(name);
            return it == values.end() ? 0.0 : (memory ? it->second.second : it->second.first);
        };
        std::printf("\n%-9s %-11s %9s %9s %9s %8s %8s\n", "document", "measure", "Kelvo", "nlohmann", "RapidJSON",
                    "vs nl.", "vs RJ");
        const char* measures[] = {"Parse", "ParseFree", "Stringify", "TreeMemory"};
        const char* units[] = {"MB/s", "MB/s", "MB/s", "B/scalar"};
        for (int d = 0; d < DocCount; ++d)
            for (int m = 0; m < 4; ++m)
            {
                std::string suffix = "/" + std::to_string(d);
                bool memory = m == 3;
                double k = v(std::string(measures[m]) + "Kelvo" + suffix, memory);
                double n = v(std::string(measures[m]) + "Nlohmann" + suffix, memory);
                double r = v(std::string(measures[m]) + "RapidJSON" + suffix, memory);
                // No row without a figure of our own. If only another library is absent, the row
                // is printed with a ratio of 0.00x.
                if (k == 0)
                    continue;
                // Speed: Kelvo / other (higher is better); memory: Kelvo / other (lower is better).
                std::printf("%-9s %-11s %9.1f %9.1f %9.1f %7.2fx %7.2fx  %s\n", DocName(d), measures[m], k, n, r,
                            n > 0 ? k / n : 0.0, r > 0 ? k / r : 0.0, units[m]);
            }
        // Both documents have equal size, so the ratio of the rates is the inverse ratio of the
        // times: 100 MB/s against 50 MB/s prints as 2.00x the time.
        double ordinary = v("ParseNamesKelvo/0", false), crafted = v("ParseNamesKelvo/1", false);
        if (ordinary > 0)
            std::printf("names     crafted/ordinary parse time: %.2fx (%.1f vs %.1f MB/s)\n", ordinary / crafted,
                        crafted, ordinary);
    }

private:
    // Keyed by the bare benchmark name; first is the best speed in MB/s (10^6 bytes), second the
    // bytes per scalar.
    std::map<std::string, std::pair<double, double>> values;
};

} // namespace

// Runs at 10,000, 100,000 and 1,000,000 bytes of text. For the two wide object cases below the
// argument is the number of members instead.
BENCHMARK(ParseLongString)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity(benchmark::oN);
BENCHMARK(StringifyLongString)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity(benchmark::oN);
BENCHMARK(ParseWideObject)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);
BENCHMARK(LookupWideObject)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

BENCHMARK(ParseNamesKelvo)->DenseRange(0, 1);
BENCHMARK(ParseNamesRapidJSON)->DenseRange(0, 1);

// One run per document; the argument becomes the /0 to /4 ending by which the table finds its
// rows.
BENCHMARK(ParseKelvo)->DenseRange(0, DocCount - 1);
BENCHMARK(ParseNlohmann)->DenseRange(0, DocCount - 1);
BENCHMARK(ParseRapidJSON)->DenseRange(0, DocCount - 1);
BENCHMARK(ParseFreeKelvo)->DenseRange(0, DocCount - 1);
BENCHMARK(ParseFreeNlohmann)->DenseRange(0, DocCount - 1);
BENCHMARK(ParseFreeRapidJSON)->DenseRange(0, DocCount - 1);
BENCHMARK(StringifyKelvo)->DenseRange(0, DocCount - 1);
BENCHMARK(StringifyNlohmann)->DenseRange(0, DocCount - 1);
BENCHMARK(StringifyRapidJSON)->DenseRange(0, DocCount - 1);
// A single iteration is enough for a byte count, and it limits the memory left behind, as the tree
// of library 0 is not released. The fixed count also adds the name part that ReportRuns strips.
BENCHMARK(TreeMemoryKelvo)->DenseRange(0, DocCount - 1)->Iterations(1);
BENCHMARK(TreeMemoryNlohmann)->DenseRange(0, DocCount - 1)->Iterations(1);
BENCHMARK(TreeMemoryRapidJSON)->DenseRange(0, DocCount - 1)->Iterations(1);

// Written out instead of using BENCHMARK_MAIN, because the reporter must outlive the run in order
// to print its table afterwards.
int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv; whatever is left over is unknown and ends the
    // program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
