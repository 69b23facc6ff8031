#pragma once

#include <OgreArchive.h>
#include <OgreArchiveFactory.h>

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace video
{

/** The renderer's embedded shaders, program scripts, include files and images, served to the
    engine as a read-only archive of type "ZINDO". Shader sources come out with their includes
    expanded, program scripts with their routing variants unrolled. Names are case-sensitive and
    use "\" between folders; "/" in a requested name is read as "\".

    Render thread, like every engine call. Not copyable. */
class ResourceArchive : public Ogre::Archive
{
public:
    static constexpr const char* typeName = "ZINDO";

    explicit ResourceArchive (const Ogre::String& name);

    bool isCaseSensitive() const override { return true; }
    void load() override {}
    void unload() override {}
    bool isReadOnly() const override { return true; }
    Ogre::DataStreamPtr open (const Ogre::String& fileName, bool readOnly = true) const override;
    Ogre::StringVectorPtr list (bool recursive = true, bool dirs = false) const override;
    Ogre::FileInfoListPtr listFileInfo (bool recursive = true, bool dirs = false) const override;
    Ogre::StringVectorPtr find (const Ogre::String& pattern, bool recursive = true, bool dirs = false) const override;
    bool exists (const Ogre::String& fileName) const override;
    time_t getModifiedTime (const Ogre::String& fileName) const override;
    Ogre::FileInfoListPtr findFileInfo (const Ogre::String& pattern, bool recursive = true, bool dirs = false) const override;

    /** The embedded bytes of a name (shader collection first, then images), with its count;
        a count of 0 for a name in neither. */
    static juce::MemoryBlock lookUp (const juce::String& name);

    using Lookup = std::function<juce::String (const juce::String& name)>;

    /** Replaces every `#pragma include(name);` CR LF by the named text (nothing when unknown),
        also inside included texts. A directive without its terminator ends the expansion there:
        the text is left as it is from that point. Includes nested deeper than 64 levels (an
        include of itself, say) are dropped. */
    static juce::String expandIncludes (const juce::String& text, const Lookup& lookup);

    /** The text after the first `#pragma unrollRouting`, once per routing of the four inputs,
        each copy opened by a comment block naming it; a text without it as it is. */
    static juce::String unrollRouting (const juce::String& text);
};

/** Makes the archives of type "ZINDO", and registers the one the renderer uses with the
    engine's resource system. Render thread. */
class ResourceArchiveFactory : public Ogre::ArchiveFactory
{
public:
    const Ogre::String& getType() const override;
    Ogre::Archive* createInstance (const Ogre::String& name, bool readOnly) override;
    using Ogre::ArchiveFactory::createInstance;
    void destroyInstance (Ogre::Archive* archive) override;

    /** Holds the factory while it is registered; the core owns one. */
    class Holder
    {
    public:
        Holder() = default;
        ~Holder();

        /** Adds the factory to the engine, the location "ZINDO" to the group "Popular", and
            initialises every resource group. */
        void registerArchive();

        /** Removes the engine's meshes, materials and textures, then the archive and the factory. */
        void unregisterArchive();

        bool isRegistered() const noexcept { return factory != nullptr; }

    private:
        std::unique_ptr<ResourceArchiveFactory> factory;

        JUCE_DECLARE_NON_COPYABLE (Holder)
    };
};

} // namespace video
