#pragma once
// Where the content comes from, and how bundles are compressed when built.

#include <cstdint>

#include "platform/content/BundleWriter.h"

namespace Kelvo::AssetSystem
{

enum class BundlesMode : int32_t
{
    // Read from the project's content folder; no bundles.
    Editor = 0,
    // Bundles shipped inside the application, in its packaged-data folder.
    Local = 1,
    // Bundles from the server of the settings' provider.
    Server = 2,
};

enum class BundlesSource : int32_t
{
    Local = 0,
    Server = 1,
};

enum class BundlesCompression : int32_t
{
    Uncompressed = 0,
    LZ4 = 1,
    LZMA = 2,
};

class BundlesCompressionHelper
{
public:
    // The bundle build compression for a setting: our bundles know one
    // compressor, so LZ4 and LZMA both deflate. Another value logs
    // "Unimplemented option[{0}]. Uncompressed returned." and stores.
    static Engine::BundleCompression Get(BundlesCompression bc);
};

} // namespace Kelvo::AssetSystem
