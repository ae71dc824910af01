// Assets: data loaded from the packaged resources or made at run time (textures, sprites, sounds,
// templates, texts). Shared by reference; destroying one releases its data at once and every holder
// then sees it as gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Asset : public std::enable_shared_from_this<Asset> {
public:
    virtual ~Asset() = default;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // The resource path it was loaded from ("UI/button_common"); empty for assets made at run time.
    const std::string& resourcePath() const { return m_resourcePath; }
    void SetResourcePath(std::string path) { m_resourcePath = std::move(path); }

    bool IsDestroyed() const { return m_destroyed; }
    // Releases the data now; subclasses free their own resources and call this.
    virtual void Destroy() { m_destroyed = true; }

private:
    std::string m_name;
    std::string m_resourcePath;
    bool m_destroyed = false;
};

template <class A>
bool Alive(const std::shared_ptr<A>& asset) {
    return asset && !asset->IsDestroyed();
}

// Text or binary data from a resource file (".txt", ".csv", ".json", ".xml", ".bytes").
class TextAsset : public Asset {
public:
    std::string text;  // the file's bytes, also for binary files
    const std::string& bytes() const { return text; }
};

}  // namespace engine
