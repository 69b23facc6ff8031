#pragma once

#include <OgreArchive.h>
#include <OgreArchiveFactory.h>
#include <OgrePass.h>

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zindo::test
{

/** Small picture programs the renderer's tests draw with, served by an archive of type
    "ZINDOTEST" in the resource group "ZindoTest":
    - "zindo_test_show_a": textureA (unit 0) as it is;
    - "zindo_test_fill": the uniform "colour";
    - "zindo_test_uv": the texture coordinates as red and green;
    - "zindo_test_mix", "zindo_test_mix2": textureA and textureB mixed by "progress", each
      weighted by its alpha (every constant a modifier writes is declared);
    - "zindo_test_invert": 1 - the colour of unit 0;
    - "zindo_test_add_red": unit 0 plus 0.25 red. */
class TestProgramArchive : public Ogre::Archive
{
public:
    static constexpr const char* typeName = "ZINDOTEST";
    static constexpr const char* groupName = "ZindoTest";

    explicit TestProgramArchive (const Ogre::String& name);

    bool isCaseSensitive() const override { return true; }
    void load() override {}
    void unload() override {}
    Ogre::DataStreamPtr open (const Ogre::String& fileName, bool readOnly = true) const override;
    Ogre::StringVectorPtr list (bool recursive = true, bool dirs = false) const override;
    Ogre::FileInfoListPtr listFileInfo (bool recursive = true, bool dirs = false) const override;
    Ogre::StringVectorPtr find (const Ogre::String& pattern, bool recursive = true, bool dirs = false) const override;
    bool exists (const Ogre::String& fileName) const override;
    time_t getModifiedTime (const Ogre::String&) const override { return 0; }
    Ogre::FileInfoListPtr findFileInfo (const Ogre::String& pattern, bool recursive = true, bool dirs = false) const override;

    /** Adds the archive to the running engine and loads its programs. Render thread, once per
        engine root. */
    static void install();

private:
    std::map<std::string, std::string> files;
};

/** A float constant of the pass's fragment program; NaN when it has none of that name. */
float constantOf (Ogre::Pass* pass, const juce::String& name);

/** A manual texture of the size, one colour (0xAARRGGBB) with a mark of another colour in its
    top-left corner (a quarter of each side): a mirrored picture shows. Render thread. */
void makeMarkedTexture (const juce::String& name, int width, int height, std::uint32_t colour, std::uint32_t mark);

/** Channels of a 0xAARRGGBB pixel. */
inline int redOf (std::uint32_t pixel) { return (int) ((pixel >> 16) & 0xff); }
inline int greenOf (std::uint32_t pixel) { return (int) ((pixel >> 8) & 0xff); }
inline int blueOf (std::uint32_t pixel) { return (int) (pixel & 0xff); }

} // namespace zindo::test
