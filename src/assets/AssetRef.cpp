/*
 * Resolves a guid to bundle name, asset path and sub-asset index, and loads or unloads scenes
 * through them. AssetPath asks the manifest and keeps the answer; the other methods obtain their
 * values through it until Unload clears them.
 */
#include "assets/AssetRef.h"

#include "assets/Manifest.h"

namespace Kelvo::AssetSystem
{

const std::string& AssetRef::AssetPath()
{
    // An engaged but empty path means the lookup already failed, so it is not repeated.
    if (assetPath) return *assetPath;
    std::string path;
    std::string bundle;
    int32_t index = -1;
    // The lookup writes to locals, so a failed one leaves nothing partial in the members.
    if (!guid.empty() && Manifest::Latest()->FindBundleByAssetGUID(guid, localId, bundle, path, index))
    {
        bundleName = std::move(bundle);
        assetIndex = index;
        return assetPath.emplace(std::move(path));
    }
    bundleName.clear();
    assetIndex = -1;
    return assetPath.emplace();
}

const std::string& AssetRef::BundleName()
{
    // After a failed lookup the name stays empty, and this call returns at once from the kept
    // path.
    if (bundleName.empty()) AssetPath();
    return bundleName;
}

void AssetRef::Unload()
{
    bundleName.clear();
    assetPath.reset();
    assetIndex = -1;
}

void SceneRef::LoadScene(Engine::LoadSceneMode mode)
{
    if (Assets::IsEditorMode()) return; // the facade loads nothing in this mode
    const std::string& bundle = BundleName();
    if (bundle.empty()) return;
    Assets::LoadSceneFromRecord(Assets::Manager::LoadBundle(bundle), AssetPath(), mode);
}

Assets::SceneRequestPtr SceneRef::LoadSceneAsync(Engine::LoadSceneMode mode)
{
    const std::string& bundle = BundleName();
    if (bundle.empty() || Assets::IsEditorMode()) return nullptr;
    return Assets::LoadSceneAtPathAsync(bundle, AssetPath(), mode);
}

std::shared_ptr<Engine::SceneOperation> SceneRef::UnloadSceneAsync(Assets::UnloadSceneOptions options)
{
    const std::string& path = AssetPath();
    if (path.empty()) return nullptr;
    return Assets::UnloadSceneAsync(path, options);
}

} // namespace Kelvo::AssetSystem
