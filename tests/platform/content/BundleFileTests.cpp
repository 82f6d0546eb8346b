/*
 * Checks that bundles written by the writer open again unchanged and that damaged, crafted or
 * missing ones are refused with a reported error. A bundle is a zip archive: its assets are
 * entries, sub-assets are entries with "#" and a local id after the asset's path, and the archive
 * comment carries the bundle's name. Most tests build the bytes in memory or in a temporary folder
 * and open them with or without an expected checksum. Asynchronous opens finish only when the
 * content operations are updated, either directly or by a runtime step.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"
#include "platform/content/BundleFile.h"
#include "platform/content/BundleWriter.h"
#include "support/TestSupport.h"

using namespace Engine;

namespace
{

std::vector<uint8_t> Bytes(std::string_view s)
{
    // A string literal's closing null is left out, so Bytes("x") is exactly one byte.
    return std::vector<uint8_t>(s.begin(), s.end());
}

void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes)
{
    // Parent folders are made as needed and an existing file is replaced. The stream closes on
    // return, so the caller can open the file at once.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds the same three assets in either order of adding. A failed Finish is recorded as a test
// failure and gives an empty vector, because a fatal assertion cannot be used in a function that
// returns a value.
std::vector<uint8_t> SampleBundle(bool reversed = false, BundleCompression compression = BundleCompression::Store)
{
    BundleWriter w("settings", compression);
    // Each add is kept as a callable so that the list can be reversed. They hold the writer by
    // reference and must run before it goes out of scope.
    std::vector<std::function<void()>> adds = {
        [&] { EXPECT_TRUE(w.AddAsset("Maelon/Data/Misc/b.json", Bytes(R"({"id":"b"})"))); },
        [&] {
            // The local ids are given out of order, 300 before 20, so sorting by the writer is put
            // to the test as well.
            EXPECT_TRUE(w.AddAsset("Maelon/Textures/atlas.json", Bytes("atlas"),
                                   {{300, Bytes("third")}, {20, Bytes("second")}}));
        },
        [&] { EXPECT_TRUE(w.AddAsset("Maelon/Data/Misc/a.json", Bytes(R"({"id":"a"})"))); },
    };
    if (reversed)
        std::reverse(adds.begin(), adds.end());
    for (auto& add : adds)
        add();
    auto bytes = w.Finish();
    EXPECT_TRUE(bytes) << w.Error();
    return bytes ? *bytes : std::vector<uint8_t>{};
}

// An archive written straight with the library, for entries our writer refuses.
std::vector<uint8_t> RawArchive(const std::vector<std::string>& entries, const std::string& comment)
{
    RavikTest::TempDir dir;
    auto file = (dir.Path() / "raw.zip").string();
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // The library does not copy this buffer or free it (last argument 0), and reads it only when
    // the archive is closed, so it must live until then.
    static const char data[] = "x";
    for (const auto& e : entries)
        zip_file_add(za, e.c_str(), zip_source_buffer(za, data, 1, 0), ZIP_FL_ENC_RAW);
    // The comment is where the reader looks for the bundle's name, so a bad name can be planted
    // here.
    zip_set_archive_comment(za, comment.c_str(), static_cast<zip_uint16_t>(comment.size()));
    // Closing is what writes the archive to disk; the file can be read back only after this.
    zip_close(za);
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(BundleWriter, SameContentGivesSameBytesWhateverTheOrderOfAdding)
{
    auto a = SampleBundle(false);
    auto b = SampleBundle(true);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // Compressed output must not depend on the order either.
    EXPECT_EQ(SampleBundle(false, BundleCompression::Deflate), SampleBundle(true, BundleCompression::Deflate));
    // Each local header carries the fixed stamp 2000-01-01 00:00 (DOS time 0, date 0x2821).
    ASSERT_GE(a.size(), 14u);
    // Header numbers are two bytes each, low byte first.
    EXPECT_EQ(a[10] | (a[11] << 8), 0);
    // The date packs years since 1980, month and day: 20 << 9 is 0x2800, 1 << 5 is 0x20 and day 1
    // adds 1, which gives 0x2821.
    EXPECT_EQ(a[12] | (a[13] << 8), 0x2821);
    EXPECT_EQ(a[28] | (a[29] << 8), 0) << "no extra fields (they could carry build times)";
}

TEST(BundleWriter, RefusesUnsafePathsDuplicatesAndBadLocalIds)
{
    BundleWriter w("b");
    // The "#" is refused even in an otherwise fine path, because it separates an asset from its
    // local id in entry names.
    for (const char* bad : {"../x.json", "/x.json", "a//b", "a/x#2.json", ""})
    {
        EXPECT_FALSE(w.AddAsset(bad, Bytes("x"))) << bad;
        EXPECT_FALSE(w.Error().empty());
    }
    // The same writer still accepts a good asset after refusals.
    EXPECT_TRUE(w.AddAsset("a.json", Bytes("x")));
    // The path alone makes it a duplicate; the different bytes do not matter.
    EXPECT_FALSE(w.AddAsset("a.json", Bytes("y")));
    // This id belongs to the asset itself, so a sub-asset may not claim it.
    EXPECT_FALSE(w.AddAsset("b.json", Bytes("x"), {{BundleAsset::MainLocalId, Bytes("s")}}));
    EXPECT_FALSE(w.AddAsset("c.json", Bytes("x"), {{5, Bytes("s")}, {5, Bytes("t")}}));
    // The constructor cannot report a bad bundle name, so Finish does.
    EXPECT_FALSE(BundleWriter("../up").Finish());
}

TEST(BundleFile, OpensWhatWasWrittenWithSubAssetsInLocalIdOrder)
{
    RavikTest::TempDir dir;
    BundleWriter w("settings");
    w.AddAsset("Maelon/Textures/atlas.json", Bytes("atlas"), {{300, Bytes("third")}, {20, Bytes("second")}});
    w.AddAsset("Maelon/Data/Misc/a.json", Bytes("A"));
    auto bytes = *w.Finish();
    WriteFile(dir.Path() / "bundle", bytes);

    auto bundle = BundleFile::Open(dir.Path() / "bundle", Crc32(bytes));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->Name(), "settings");
    // Paths come back sorted, although the atlas was added first.
    EXPECT_EQ(bundle->AssetPaths(), (std::vector<std::string>{"Maelon/Data/Misc/a.json", "Maelon/Textures/atlas.json"}));
    EXPECT_EQ(bundle->ReadAsset("Maelon/Data/Misc/a.json"), Bytes("A"));
    EXPECT_FALSE(bundle->ReadAsset("Maelon/Data/Misc/missing.json"));
    auto objects = bundle->ReadWithSubAssets("Maelon/Textures/atlas.json");
    ASSERT_EQ(objects.size(), 3u);
    // The asset itself comes first, then its sub-assets by rising local id, whatever order they
    // were added in.
    EXPECT_EQ(objects[0], (BundleAssetObject{BundleAsset::MainLocalId, Bytes("atlas")}));
    EXPECT_EQ(objects[1], (BundleAssetObject{20, Bytes("second")}));
    EXPECT_EQ(objects[2], (BundleAssetObject{300, Bytes("third")}));
    EXPECT_EQ(bundle->LocalIds("Maelon/Textures/atlas.json"), w.LocalIds("Maelon/Textures/atlas.json"));
    EXPECT_EQ(bundle->ContentHash(), w.ContentHash());
    EXPECT_EQ(bundle->Crc(), Crc32(bytes));
    EXPECT_EQ(bundle->Size(), bytes.size());

    bundle->Unload();
    EXPECT_FALSE(bundle->IsLoaded());
    // The object outlives its contents: after Unload a read gives nothing, the same answer as for
    // an unknown path.
    EXPECT_FALSE(bundle->ReadAsset("Maelon/Data/Misc/a.json"));
}

TEST(BundleFile, AnEmptyBundleOpens)
{
    auto bytes = BundleWriter("empty").Finish();
    // No assets is still a valid bundle, unlike zero bytes of input, which are refused.
    ASSERT_TRUE(bytes);
    auto bundle = BundleFile::OpenFromMemory(*bytes, Crc32(*bytes), "empty");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->Name(), "empty");
    EXPECT_TRUE(bundle->AssetPaths().empty());
}

TEST(BundleFile, ChangedBytesFailTheCrcCheckAtOpen)
{
    RavikTest::TempDir dir;
    // The default is to store without compression, so the JSON text stands readable in the archive
    // and can be searched for and changed.
    auto bytes = SampleBundle();
    const uint32_t crc = Crc32(bytes);
    // Change one byte of an entry's data ("{"id":"a"}" -> "{"id":"z"}").
    auto changed = bytes;
    auto at = std::search(changed.begin(), changed.end(), std::begin(R"("a")"), std::end(R"("a")") - 1);
    ASSERT_NE(at, changed.end());
    // Replaces the letter between the quotes. The length stays the same, so every header still
    // fits and only the checksums can tell.
    at[1] = 'z';
    WriteFile(dir.Path() / "bundle", changed);

    LogCapture log;
    EXPECT_FALSE(BundleFile::Open(dir.Path() / "bundle", crc));
    // The message names the expected CRC first and then the one found.
    EXPECT_TRUE(log.Contains(LogLevel::Error, Format(BundleFile::CrcMismatchText, (dir.Path() / "bundle").string(),
                                                     std::to_string(crc), std::to_string(Crc32(changed)))));
    // Without a CRC to check against, the archive's own entry checksum still catches it.
    log.Clear();
    EXPECT_FALSE(BundleFile::Open(dir.Path() / "bundle"));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("is damaged"), std::string::npos) << log.Texts(LogLevel::Error)[0];
    // So it does when the entries are only checked, not kept.
    auto checkedOnly = BundleFile::TryOpenFromMemory(changed, std::nullopt, "checked", std::nullopt, false);
    EXPECT_FALSE(checkedOnly.bundle);
    EXPECT_NE(checkedOnly.error.find("is damaged"), std::string::npos) << checkedOnly.error;
    auto sound = BundleFile::TryOpenFromMemory(bytes, crc, "checked", std::nullopt, false);
    ASSERT_TRUE(sound.bundle) << sound.error;
    // With the last argument false the entries are verified but not kept: the result has a content
    // hash and no readable assets.
    EXPECT_FALSE(sound.bundle->IsLoaded());
    EXPECT_EQ(sound.bundle->ContentHash(), Hash128::Of(bytes));
    // And the unchanged file opens with the CRC check.
    WriteFile(dir.Path() / "bundle", bytes);
    EXPECT_TRUE(BundleFile::Open(dir.Path() / "bundle", crc));
}

TEST(BundleFile, RefusesCraftedEntriesAndNames)
{
    struct Case
    {
        std::vector<std::string> entries;
        std::string name;
    };
    // The last two cases pair a good entry with a bad name, so there it is the name that is
    // refused. In the others the last entry is the bad one.
    const Case cases[] = {
        {{"../evil.json"}, "b"},
        {{"ok.json", "a/../../evil.json"}, "b"},
        {{"/etc/passwd"}, "b"},
        {{"a\\..\\evil"}, "b"},
        {{"dir/"}, "b"},
        {{"a.json#x"}, "b"},
        {{"a.json#5"}, "b"}, // a sub-asset without its asset
        {{"ok.json"}, "../b"},
        {{"ok.json"}, ""},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        auto bytes = RawArchive(c.entries, c.name);
        ASSERT_FALSE(bytes.empty());
        EXPECT_FALSE(BundleFile::OpenFromMemory(bytes, std::nullopt, "crafted")) << c.entries.back() << " " << c.name;
        // Exactly one error per refused archive, so the first problem found ends the work.
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        // Checking without keeping the entries must be just as strict.
        EXPECT_FALSE(BundleFile::TryOpenFromMemory(bytes, std::nullopt, "crafted", std::nullopt, false).bundle);
    }
    // An entry that declares a size its data cannot have is refused before reading.
    {
        auto bytes = RawArchive({"big.json"}, "b");
        auto central = std::search(bytes.begin(), bytes.end(), std::begin("PK\x01\x02"), std::end("PK\x01\x02") - 1);
        ASSERT_NE(central, bytes.end());
        // The size sits at byte 22 of the local header, which starts the file, and at byte 24 of
        // the central one. Both get f0 f1 f2 f3, read as 0xf3f2f1f0 or about 4.09 billion, for an
        // entry of one byte. Changing both keeps the two headers in agreement, so the size itself
        // is the reason for refusal.
        for (int i = 0; i < 4; ++i)
            bytes[22 + i] = central[24 + i] = 0xf0 | i; // the uncompressed size, local and central
        LogCapture log;
        EXPECT_FALSE(BundleFile::OpenFromMemory(bytes, std::nullopt, "big"));
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        EXPECT_NE(log.Texts(LogLevel::Error)[0].find("impossible size"), std::string::npos) << log.Texts()[0];
    }
    LogCapture log;
    // An archive from the same helper opens when its entries are good, so the refusals above come
    // from the entries and names and not from how the archive was made.
    EXPECT_TRUE(BundleFile::OpenFromMemory(RawArchive({"ok.json", "ok.json#5"}, "b"), std::nullopt, "fine"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(BundleFile, AnExpectedSha256IsCheckedBeforeTheCrcAndGivesTheContentHash)
{
    RavikTest::TempDir dir;
    auto bytes = SampleBundle();
    const auto file = dir.Path() / "bundle";
    WriteFile(file, bytes);
    const std::string digest = Sha256Text(bytes);

    auto opened = BundleFile::TryOpen(file, Crc32(bytes), digest);
    ASSERT_TRUE(opened.bundle) << opened.error;
    EXPECT_FALSE(opened.digestMismatch);
    EXPECT_EQ(opened.bundle->ContentHash(), Hash128::Of(bytes));
    // The content hash is the front part of the same SHA-256, so a caller who knows the digest
    // also knows the version's hash.
    EXPECT_EQ(opened.bundle->ContentHash().ToText(), digest.substr(0, Hash128::TextLength));

    // Another file's digest is refused as such, even when the CRC is wrong too.
    const std::string other = Sha256Text(Bytes("other"));
    // Flipping the lowest bit gives a CRC that is certain to be wrong. Both rounds must end in the
    // digest error, which shows that the digest is checked first.
    for (std::optional<uint32_t> crc : {std::optional<uint32_t>(Crc32(bytes)), std::optional<uint32_t>(Crc32(bytes) ^ 1)})
    {
        auto refused = BundleFile::TryOpen(file, crc, other);
        EXPECT_FALSE(refused.bundle);
        EXPECT_TRUE(refused.digestMismatch);
        EXPECT_EQ(refused.error, Format(BundleFile::DigestMismatchText, file.string()));
    }
    // Without a digest to meet, a wrong CRC is what refuses it.
    auto crcRefused = BundleFile::TryOpen(file, Crc32(bytes) ^ 1);
    EXPECT_FALSE(crcRefused.bundle);
    // The flag stays false here, so a caller can tell the wrong file from a failed CRC.
    EXPECT_FALSE(crcRefused.digestMismatch);
}

TEST(BundleFile, MissingOrNonArchiveFileIsReportedNotCrashedOn)
{
    RavikTest::TempDir dir;
    LogCapture log;
    auto missing = dir.Path() / "nothing" / "__data";
    EXPECT_FALSE(BundleFile::Open(missing));
    EXPECT_TRUE(log.Contains(LogLevel::Error, Format(BundleFile::NotFoundText, missing.string())));

    WriteFile(dir.Path() / "junk", Bytes("not a zip at all"));
    log.Clear();
    EXPECT_FALSE(BundleFile::Open(dir.Path() / "junk"));
    // Content that is not an archive gives one error and a null result, not an exception.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_FALSE(BundleFile::OpenFromMemory({}, std::nullopt, "nothing"));
}

TEST(BundleFile, AsyncOpenCompletesAtTheNextUpdateNeverDuringTheCall)
{
    RavikTest::TempDir dir;
    auto bytes = SampleBundle();
    WriteFile(dir.Path() / "good", bytes);
    LogCapture log;

    std::vector<std::string> calls;
    // The callback writes to a local list by reference, so the operation has to finish before the
    // test leaves this scope.
    auto good = BundleFile::OpenAsync(dir.Path() / "good", Crc32(bytes),
                                      [&](std::shared_ptr<BundleFile> b) { calls.push_back(b ? b->Name() : "null"); });
    auto bad = BundleFile::OpenAsync(dir.Path() / "missing", std::nullopt,
                                     [&](std::shared_ptr<BundleFile> b) { calls.push_back(b ? b->Name() : "null"); });
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(good->IsDone());
    EXPECT_EQ(good->Progress(), 0.0f);
    // The queue is shared, so this count holds only if no earlier test left an operation waiting.
    EXPECT_EQ(ContentOperations::Pending(), 2u);

    ContentOperations::Update();
    // Callbacks run in the order the opens were started, and a failed open still calls back, with
    // null.
    EXPECT_EQ(calls, (std::vector<std::string>{"settings", "null"}));
    EXPECT_TRUE(good->IsDone());
    EXPECT_EQ(good->Progress(), 1.0f);
    EXPECT_TRUE(good->Bundle());
    // Done means finished, not successful: a failed operation is done and has no bundle.
    EXPECT_TRUE(bad->IsDone());
    EXPECT_FALSE(bad->Bundle());
    EXPECT_TRUE(log.Contains(LogLevel::Error, Format(BundleFile::NotFoundText, (dir.Path() / "missing").string())));
    EXPECT_EQ(ContentOperations::Pending(), 0u);

    // A subscriber added after completion is called at the next update, once.
    good->AddCallback([&](std::shared_ptr<BundleFile>) { calls.push_back("late"); });
    EXPECT_EQ(calls.size(), 2u);
    ContentOperations::Update();
    // The second update would call the late subscriber again if it had not been dropped after its
    // first call.
    ContentOperations::Update();
    EXPECT_EQ(calls.back(), "late");
    EXPECT_EQ(calls.size(), 3u);
}

TEST(BundleFile, TheFrameLoopCompletesAsyncOpens)
{
    RavikTest::TempDir dir;
    auto bytes = SampleBundle();
    WriteFile(dir.Path() / "good", bytes);
    Runtime runtime;
    std::shared_ptr<BundleFile> opened;
    // The returned operation is not kept, and the open must still complete.
    BundleFile::OpenAsync(dir.Path() / "good", Crc32(bytes), [&](std::shared_ptr<BundleFile> b) { opened = b; });
    EXPECT_FALSE(opened);
    // One step updates the content operations itself, so code running under the frame loop does
    // not have to.
    runtime.Step(0.02);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Name(), "settings");
}
