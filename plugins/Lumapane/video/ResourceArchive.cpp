#include "ResourceArchive.h"

#include "EmbeddedAssets.h"

#include <OgreArchiveManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>
#include <OgreTextureManager.h>

#include <ctime>

namespace video
{

namespace
{
const Ogre::String archiveType = ResourceArchive::typeName;
const juce::String includeDirective = "#pragma include(";
const juce::String includeTerminator = ");\r\n";
const juce::String routingDirective = "#pragma unrollRouting";
constexpr int deepestInclude = 64;

const assets::Entry* findEntry (const juce::String& name)
{
    const auto search = [&name] (const assets::Entry* entries, int count) -> const assets::Entry*
    {
        for (int i = 0; i < count; ++i)
            if (name == entries[i].name)
                return entries + i;

        return nullptr;
    };

    if (auto* shader = search (assets::shaderEntries, assets::shaderEntryCount))
        return shader;

    return search (assets::imageEntries, assets::imageEntryCount);
}

juce::String textOf (const assets::Entry& entry)
{
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (entry.data), (int) entry.size);
}

template <typename Visit>
void forEachName (Visit&& visit)
{
    for (int i = 0; i < assets::shaderEntryCount; ++i)
        visit (assets::shaderEntries[i]);

    for (int i = 0; i < assets::imageEntryCount; ++i)
        visit (assets::imageEntries[i]);
}

juce::String embeddedName (const Ogre::String& requested)
{
    return juce::String (requested).replaceCharacter ('/', '\\');
}

juce::String expand (const juce::String& text, const ResourceArchive::Lookup& lookup, int depth)
{
    juce::String result;
    int from = 0;

    for (;;)
    {
        const int start = text.indexOf (from, includeDirective);

        if (start < 0)
            break;

        const int nameStart = start + includeDirective.length();
        const int end = text.indexOf (nameStart, includeTerminator);

        // Without its terminator the directive has no end: the rest stays as it is.
        if (end < 0)
            break;

        const auto name = text.substring (nameStart, end).trim().trimCharactersAtStart ("\"'").trimCharactersAtEnd ("\"'");
        result << text.substring (from, start);

        if (depth < deepestInclude)
            result << expand (lookup (name), lookup, depth + 1);

        from = end + includeTerminator.length();
    }

    return result + text.substring (from);
}

char routeLetter (int route)
{
    switch (route)
    {
        case -1: return 'L';
        case 0: return 'T';
        case 1: return 'R';
        default: return 'X';
    }
}
} // namespace

ResourceArchive::ResourceArchive (const Ogre::String& name)
    : Ogre::Archive (name, archiveType)
{
    mReadOnly = true;
}

juce::MemoryBlock ResourceArchive::lookUp (const juce::String& name)
{
    if (auto* entry = findEntry (name))
        return { entry->data, entry->size };

    return {};
}

juce::String ResourceArchive::expandIncludes (const juce::String& text, const Lookup& lookup)
{
    return expand (text, lookup, 0);
}

juce::String ResourceArchive::unrollRouting (const juce::String& text)
{
    const int directive = text.indexOf (routingDirective);

    if (directive < 0)
        return text;

    const auto pattern = text.substring (directive + routingDirective.length());
    const auto asterisks = juce::String::repeatedString ("*", 53);
    juce::String result;

    for (int a : { -1, 0 })
        for (int b : { 1, 0 })
            for (int c : { -1, 0 })
                for (int d : { 1, 0 })
                {
                    juce::String name;
                    name << "_A" << routeLetter (a) << "_C" << routeLetter (c)
                         << "_B" << routeLetter (b) << "_D" << routeLetter (d);
                    juce::String description;
                    description << "routeA=" << (a + 1) << ",routeC=" << (c + 1)
                                << ",routeB=" << (b + 1) << ",routeD=" << (d + 1);

                    result << "\n//" << asterisks << "\n//" << name << "\n//" << description
                           << pattern.replace ("%ROUTINGNAME%", name).replace ("%ROUTINGDESCRIPTION%", description);
                }

    return result;
}

Ogre::DataStreamPtr ResourceArchive::open (const Ogre::String& fileName, bool) const
{
    const auto name = embeddedName (fileName);
    const auto* entry = findEntry (name);
    const juce::String requested (fileName);

    if (entry == nullptr)
        return std::make_shared<Ogre::MemoryDataStream> (fileName, (size_t) 0, true);

    juce::MemoryBlock bytes (entry->data, entry->size);

    const auto asStream = [&fileName] (const juce::String& text)
    {
        const auto size = text.getNumBytesAsUTF8();
        auto stream = std::make_shared<Ogre::MemoryDataStream> (fileName, size, true);
        std::memcpy (stream->getPtr(), text.toRawUTF8(), size);
        return stream;
    };

    if (requested.endsWithIgnoreCase ("glsl") || requested.endsWithIgnoreCase ("hlsl"))
        return asStream (expandIncludes (textOf (*entry), [] (const juce::String& included)
        {
            auto* found = findEntry (included);
            return found != nullptr ? textOf (*found) : juce::String();
        }));

    if (requested.endsWithIgnoreCase ("program"))
        return asStream (unrollRouting (textOf (*entry)));

    auto stream = std::make_shared<Ogre::MemoryDataStream> (fileName, entry->size, true);
    std::memcpy (stream->getPtr(), entry->data, entry->size);
    return stream;
}

Ogre::StringVectorPtr ResourceArchive::list (bool, bool) const
{
    auto names = std::make_shared<Ogre::StringVector>();
    forEachName ([&names] (const assets::Entry& entry) { names->push_back (entry.name); });
    return names;
}

Ogre::FileInfoListPtr ResourceArchive::listFileInfo (bool, bool) const
{
    return std::make_shared<Ogre::FileInfoList>();
}

Ogre::StringVectorPtr ResourceArchive::find (const Ogre::String&, bool recursive, bool dirs) const
{
    return list (recursive, dirs);
}

bool ResourceArchive::exists (const Ogre::String& fileName) const
{
    const auto* entry = findEntry (embeddedName (fileName));
    return entry != nullptr && entry->size > 0;
}

time_t ResourceArchive::getModifiedTime (const Ogre::String&) const
{
    return std::time (nullptr);
}

Ogre::FileInfoListPtr ResourceArchive::findFileInfo (const Ogre::String& pattern, bool, bool) const
{
    auto records = std::make_shared<Ogre::FileInfoList>();
    const juce::String wildcard (pattern);

    forEachName ([&] (const assets::Entry& entry)
    {
        if (! juce::String (entry.name).matchesWildcard (wildcard, true))
            return;

        Ogre::FileInfo record;
        record.archive = this;
        record.filename = entry.name;
        record.compressedSize = entry.size;
        record.uncompressedSize = entry.size;
        records->push_back (record);
    });

    return records;
}

const Ogre::String& ResourceArchiveFactory::getType() const
{
    return archiveType;
}

Ogre::Archive* ResourceArchiveFactory::createInstance (const Ogre::String& name, bool)
{
    return new ResourceArchive (name);
}

void ResourceArchiveFactory::destroyInstance (Ogre::Archive* archive)
{
    delete archive;
}

ResourceArchiveFactory::Holder::~Holder() = default;

void ResourceArchiveFactory::Holder::registerArchive()
{
    factory = std::make_unique<ResourceArchiveFactory>();
    Ogre::ArchiveManager::getSingleton().addArchiveFactory (factory.get());

    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation (archiveType, archiveType, "Popular", false, true);
    groups.initialiseAllResourceGroups();
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps (0);
}

void ResourceArchiveFactory::Holder::unregisterArchive()
{
    if (auto* meshes = Ogre::MeshManager::getSingletonPtr())
        meshes->removeAll();

    if (auto* materials = Ogre::MaterialManager::getSingletonPtr())
        materials->removeAll();

    if (auto* textures = Ogre::TextureManager::getSingletonPtr())
        textures->removeAll();

    if (factory == nullptr)
        return;

    if (auto* archives = Ogre::ArchiveManager::getSingletonPtr())
    {
        if (auto* groups = Ogre::ResourceGroupManager::getSingletonPtr())
            groups->removeResourceLocation (archiveType, "Popular");

        archives->unload (archiveType);
    }

    factory.reset();
}

} // namespace video
