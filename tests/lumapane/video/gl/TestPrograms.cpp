#include "TestPrograms.h"

#include <OgreArchiveManager.h>
#include <OgreGpuProgramParams.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>
#include <OgreTextureManager.h>

#include <cmath>
#include <limits>

namespace zindo::test
{

namespace
{
const char* const constants = "uniform float progress;\n"
                              "uniform float alphaA;\nuniform float alphaB;\nuniform float alphaC;\nuniform float alphaD;\n"
                              "uniform float intensity;\nuniform float parameter;\nuniform float fxStartTime;\n"
                              "uniform float barClock;\nuniform float cycleClock;\nuniform float audioEnergy;\n"
                              "uniform float time;\nuniform vec3 textureRatioA;\n";

const char* const used = "0.0 * (alphaC + alphaD + intensity + parameter + fxStartTime + barClock + cycleClock"
                         " + audioEnergy + time + textureRatioA.x)";

std::string program (const std::string& name, const std::string& defaults)
{
    const auto variant = name.find ("_AL_") != std::string::npos || name.find ("_AT_") != std::string::npos;
    const auto source = variant ? name.substr (0, name.size() - 12) : name;
    return "fragment_program " + name + " glsl\n{\n    source " + source + ".glsl\n"
           "    default_params\n    {\n" + defaults + "    }\n}\n";
}

class Factory : public Ogre::ArchiveFactory
{
public:
    const Ogre::String& getType() const override
    {
        static const Ogre::String type = TestProgramArchive::typeName;
        return type;
    }

    Ogre::Archive* createInstance (const Ogre::String& name, bool) override { return new TestProgramArchive (name); }
    using Ogre::ArchiveFactory::createInstance;
    void destroyInstance (Ogre::Archive* archive) override { delete archive; }
};
} // namespace

TestProgramArchive::TestProgramArchive (const Ogre::String& name) : Ogre::Archive (name, typeName)
{
    mReadOnly = true;
    const std::string unitA = "        param_named textureA int 0\n";
    const std::string units = unitA + "        param_named textureB int 1\n";
    const std::string alphas = "        param_named progress float 1.0\n        param_named alphaA float 1.0\n"
                               "        param_named alphaB float 1.0\n";

    files["zindo_test.program"] = program ("zindo_test_show_a", unitA) + program ("zindo_test_fill", "")
                                + program ("zindo_test_uv", "") + program ("zindo_test_mix", units + alphas)
                                + program ("zindo_test_mix2", units + alphas) + program ("zindo_test_invert", unitA)
                                + program ("zindo_test_add_red", unitA);

    // A transition in its 16 routing variants (the routes only name the variant here): A and B
    // mixed by "progress", the mix's colour times "alphaM".
    auto& transition = files["zindo_test.program"];
    for (const char* a : { "L", "T" })
        for (const char* c : { "L", "T" })
            for (const char* b : { "R", "T" })
                for (const char* d : { "R", "T" })
                    transition += program (std::string ("zindo_test_transition_A") + a + "_C" + c + "_B" + b + "_D" + d,
                                           units + alphas + "        param_named alphaM float 1.0\n");

    files["zindo_test_transition.glsl"] = std::string ("#version 120\nuniform sampler2D textureA;\nuniform sampler2D textureB;\n")
                                        + constants + "uniform float alphaM;\n"
                                          "void main()\n{\n    vec2 uv = gl_TexCoord[0].st;\n"
                                          "    vec4 m = mix(texture2D(textureA, uv) * alphaA, texture2D(textureB, uv) * alphaB, progress);\n"
                                          "    gl_FragColor = vec4(m.rgb * alphaM, m.a) + " + used + ";\n}\n";

    files["zindo_test_show_a.glsl"] = "#version 120\nuniform sampler2D textureA;\n"
                                      "void main() { gl_FragColor = texture2D(textureA, gl_TexCoord[0].st); }\n";
    files["zindo_test_fill.glsl"] = "#version 120\nuniform vec4 colour;\nvoid main() { gl_FragColor = colour; }\n";
    files["zindo_test_uv.glsl"] = "#version 120\n"
                                  "void main() { gl_FragColor = vec4(gl_TexCoord[0].s, gl_TexCoord[0].t, 0.0, 1.0); }\n";

    const std::string mix = std::string ("#version 120\nuniform sampler2D textureA;\nuniform sampler2D textureB;\n")
                          + constants
                          + "void main()\n{\n    vec2 uv = gl_TexCoord[0].st;\n"
                            "    vec4 a = texture2D(textureA, uv) * alphaA;\n"
                            "    vec4 b = texture2D(textureB, uv) * alphaB;\n"
                            "    gl_FragColor = mix(a, b, progress) + " + used + ";\n}\n";
    files["zindo_test_mix.glsl"] = mix;
    files["zindo_test_mix2.glsl"] = mix;
    files["zindo_test_invert.glsl"] = std::string ("#version 120\nuniform sampler2D textureA;\n") + constants
                                    + "void main()\n{\n    vec4 c = texture2D(textureA, gl_TexCoord[0].st);\n"
                                      "    gl_FragColor = vec4(1.0 - c.rgb, 1.0) + " + used + ";\n}\n";
    files["zindo_test_add_red.glsl"] = std::string ("#version 120\nuniform sampler2D textureA;\n") + constants
                                     + "void main()\n{\n    vec4 c = texture2D(textureA, gl_TexCoord[0].st);\n"
                                       "    gl_FragColor = vec4(min(c.r + 0.25, 1.0), c.g, c.b, 1.0) + " + used + ";\n}\n";
}

Ogre::DataStreamPtr TestProgramArchive::open (const Ogre::String& fileName, bool) const
{
    const auto found = files.find (fileName);
    const std::string text = found != files.end() ? found->second : std::string();
    auto stream = std::make_shared<Ogre::MemoryDataStream> (fileName, text.size(), true);
    std::memcpy (stream->getPtr(), text.data(), text.size());
    return stream;
}

Ogre::StringVectorPtr TestProgramArchive::list (bool, bool) const
{
    auto names = std::make_shared<Ogre::StringVector>();
    for (const auto& [name, text] : files)
        names->push_back (name);
    return names;
}

Ogre::FileInfoListPtr TestProgramArchive::listFileInfo (bool, bool) const
{
    return findFileInfo ("*");
}

Ogre::StringVectorPtr TestProgramArchive::find (const Ogre::String& pattern, bool, bool) const
{
    auto names = std::make_shared<Ogre::StringVector>();
    for (const auto& [name, text] : files)
        if (Ogre::StringUtil::match (name, pattern, true))
            names->push_back (name);
    return names;
}

bool TestProgramArchive::exists (const Ogre::String& fileName) const
{
    return files.count (fileName) > 0;
}

Ogre::FileInfoListPtr TestProgramArchive::findFileInfo (const Ogre::String& pattern, bool, bool) const
{
    auto infos = std::make_shared<Ogre::FileInfoList>();
    for (const auto& [name, text] : files)
        if (Ogre::StringUtil::match (name, pattern, true))
            infos->push_back ({ this, name, "", name, text.size(), text.size() });
    return infos;
}

void TestProgramArchive::install()
{
    // The engine's archive manager keeps the factory until it ends: one for the process.
    static Factory factory;
    Ogre::ArchiveManager::getSingleton().addArchiveFactory (&factory);
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation ("programs", typeName, groupName);
    groups.initialiseResourceGroup (groupName);
}

float constantOf (Ogre::Pass* pass, const juce::String& name)
{
    if (pass == nullptr || ! pass->hasFragmentProgram())
        return std::numeric_limits<float>::quiet_NaN();

    auto parameters = pass->getFragmentProgramParameters();
    const auto* definition = parameters->_findNamedConstantDefinition (name.toStdString(), false);
    if (definition == nullptr)
        return std::numeric_limits<float>::quiet_NaN();

    return *parameters->getFloatPointer (definition->physicalIndex);
}

void makeMarkedTexture (const juce::String& name, int width, int height, std::uint32_t colour, std::uint32_t mark)
{
    auto texture = Ogre::TextureManager::getSingleton().createManual (name.toStdString(), "General", Ogre::TEX_TYPE_2D,
                                                                      (unsigned int) width, (unsigned int) height, 0,
                                                                      Ogre::PF_A8R8G8B8, Ogre::TU_DEFAULT);
    std::vector<std::uint32_t> pixels ((size_t) (width * height), colour);
    for (int y = 0; y < height / 4; ++y)
        for (int x = 0; x < width / 4; ++x)
            pixels[(size_t) (y * width + x)] = mark;

    const Ogre::PixelBox box ((uint32_t) width, (uint32_t) height, 1, Ogre::PF_A8R8G8B8, pixels.data());
    texture->getBuffer()->blitFromMemory (box);
}

} // namespace zindo::test
