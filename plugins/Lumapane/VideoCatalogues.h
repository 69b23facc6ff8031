#pragma once

#include "pluginsdk/PluginInterface.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace maquillage
{
class DataSource;
class DataSourceBase;
} // namespace maquillage

namespace pluginsdk
{
class PluginShell;
}

namespace video
{
class DataSourceRegistrar;
}

namespace lumapanecore
{

/** The user's choice of active transitions and of the video effect that goes with each audio
    effect of the host, kept as two XML documents in the plug-in settings 0x201C and 0x201D and
    mirrored into the registrar's lists ("data://video/transitions", "data://video/fx").

    The documents come back from a settings file the user can edit, so they are read as outside
    input: through the checked XML reader (bounded size and depth, strict UTF-8); a document
    that it refuses is replaced by the default document and stored back; names are cut at
    `maxNameLength` characters; at most the catalogue's count of entries is taken; an address
    whose program the archive does not hold becomes the identity program's.

    Message thread. Not copyable. */
class VideoCatalogues
{
public:
    static constexpr int transitionsSetting = 0x201C;
    static constexpr int effectsSetting = 0x201D;
    static constexpr int maxNameLength = 64;
    static constexpr int maxDocumentBytes = 256 * 1024;
    static constexpr int maxDocumentDepth = 8;

    /** What the catalogues ask of the host. */
    struct Host
    {
        std::function<void (int id, const juce::String& value)> setSettingString;
        std::function<juce::Array<pluginsdk::MiniFxEffectName>()> getMiniFxEffectNames;
        std::function<juce::String (const juce::String&)> makeString;
        std::function<void (int effect, const juce::String& videoEffect)> fillMiniFxSelectors;

        /** The shell's own services; the shell must outlive the catalogues. */
        static Host of (pluginsdk::PluginShell& shell);
    };

    VideoCatalogues (video::DataSourceRegistrar& registrar, Host host);
    ~VideoCatalogues();

    /** A new value of 0x201C or 0x201D: "reload" and the empty text store the default document
        (which comes back here), any other text is applied. Other ids do nothing. */
    void settingChanged (int id, const juce::String& value);

    juce::String buildDefaultTransitionsDocument() const;
    void applyTransitionsDocument (const juce::String& text);
    /** Stores the document rebuilt on the catalogue's order, keeping the choices of the
        transitions it still names; answers whether the stored one was up to date already. */
    bool mergeTransitionsDocument (const juce::XmlElement& stored);

    /** Empty when the host has no audio effects. */
    juce::String buildDefaultEffectsDocument() const;
    void applyEffectsDocument (const juce::String& text);
    std::unique_ptr<juce::XmlElement> buildAllVideoEffectsElement() const;

    static const juce::XmlElement* findTransitionElement (const juce::XmlElement& root, const juce::String& name);

    /** The XML text both documents are stored as: declaration with "UTF-8", lines wrapped at 60. */
    static juce::String serialise (const juce::XmlElement& root);

private:
    class FxListener;

    /** A document from the settings store through the checked reader; null when refused. */
    std::unique_ptr<juce::XmlElement> read (const juce::String& text) const;
    /** The default document stored in place of one that cannot be read. */
    void restoreDefault (int id);
    void fxContentChanged();

    video::DataSourceRegistrar& registrar;
    maquillage::DataSource& allTransitions;
    maquillage::DataSource& activeTransitions;
    maquillage::DataSource& defaultTransitions;
    maquillage::DataSource& allFx;
    maquillage::DataSource& activeFx;
    maquillage::DataSource& defaultFx;
    Host host;
    std::unique_ptr<FxListener> fxListener;

    JUCE_DECLARE_NON_COPYABLE (VideoCatalogues)
};

} // namespace lumapanecore
