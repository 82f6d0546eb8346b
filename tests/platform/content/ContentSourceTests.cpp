/*
 * Writes a small asset tree into a temporary folder, packs the same assets into a bundle held in
 * memory, and checks that both sources give the same answers for paths that exist and for one that
 * doesn't. A second test gives a folder source paths it must turn down and expects an error in the
 * log for each. Files are written and read in binary mode, so the comparison covers exact bytes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/content/BundleWriter.h"
#include "platform/content/ContentSource.h"
#include "support/TestSupport.h"

using namespace Engine;

namespace
{

void Write(const std::filesystem::path& p, std::string_view text)
{
    // An ofstream creates no directories, so without this the write would fail with no sign of it.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ContentSource, AFolderAndTheBundleBuiltFromItReadTheSame)
{
    RavikTest::TempDir dir;
    const auto root = dir.Path() / "content";
    Write(root / "Maelon/Data/Misc/a.json", R"({"id":"a","value":1})");
    Write(root / "Maelon/Textures/Misc/icons.json", "sheet");
    Write(root / "Maelon/Textures/Misc/icons.json.sub/21300004.json", "four");
    Write(root / "Maelon/Textures/Misc/icons.json.sub/21300002.png", "two");
    // The name holds no numeric id, so neither source may list it; the count of 3 below depends on
    // that.
    Write(root / "Maelon/Textures/Misc/icons.json.sub/notes.txt", "not a sub-asset");

    const std::vector<std::string> paths = {"Maelon/Data/Misc/a.json", "Maelon/Textures/Misc/icons.json"};
    BundleWriter w("b");
    for (const auto& p : paths)
    {
        std::vector<BundleAssetObject> subs;
        for (const auto& [id, file] : FolderContentSource::SubAssetFiles(root / p))
            subs.push_back({id, ReadAll(file)});
        ASSERT_TRUE(w.AddAsset(p, ReadAll(root / p), subs));
    }
    auto bytes = *w.Finish();

    FolderContentSource folder(root);
    // The checksum and the name "b" match what the writer produced.
    BundleContentSource bundle(BundleFile::OpenFromMemory(bytes, Crc32(bytes), "b"));
    for (const auto& p : paths)
    {
        EXPECT_TRUE(folder.Contains(p));
        EXPECT_TRUE(bundle.Contains(p));
        EXPECT_EQ(folder.ReadAsset(p), bundle.ReadAsset(p)) << p;
        EXPECT_EQ(folder.ReadWithSubAssets(p), bundle.ReadWithSubAssets(p)) << p;
    }
    auto icons = folder.ReadWithSubAssets("Maelon/Textures/Misc/icons.json");
    // Entry 0 is the sheet itself; the sub-assets follow by ascending id, although 21300004 was
    // written first.
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[1].localId, 21300002);
    EXPECT_EQ(icons[2].localId, 21300004);
    EXPECT_FALSE(folder.ReadAsset("Maelon/Data/Misc/missing.json"));
    EXPECT_FALSE(bundle.ReadAsset("Maelon/Data/Misc/missing.json"));
}

TEST(ContentSource, AFolderRefusesPathsThatLeaveIt)
{
    RavikTest::TempDir dir;
    // This file really exists, so "../secret.json" can't fail merely because nothing is there.
    Write(dir.Path() / "secret.json", "secret");
    Write(dir.Path() / "content/a.json", "a");
    FolderContentSource folder(dir.Path() / "content");
    for (const char* bad : {"../secret.json", "/etc/passwd", "a.json#2", ""})
    {
        LogCapture log;
        EXPECT_FALSE(folder.ReadAsset(bad)) << bad;
        EXPECT_TRUE(log.Contains(LogLevel::Error, Format(FolderContentSource::UnsafePathText, bad)));
    }
}
