#include "VideoPluginInterface.h"

#include "pluginsdk/PluginShell.h"
#include "video/DataSourceRegistrar.h"

namespace lumapanecore
{

/** The titler presets' view of the plug-in object: its core, its shell and its controls. */
class VideoPluginInterface::TitlerHost : public TitlerPresets::Host
{
public:
    explicit TitlerHost (VideoPluginInterface& pluginToUse) : plugin (pluginToUse) {}

    bool hasCore() const override { return plugin.core != nullptr; }
    bool hasShell() const override { return plugin.shell != nullptr; }
    void send (const video::ControlMessage& message) override { plugin.post (message); }
    void publishString (int control, const juce::String& value) override { plugin.publishString (control, value); }
    void publishNormal (int control, double value) override { plugin.publishNormal (control, value); }
    void publishInteger (int control, int value) override { plugin.publishInteger (control, value); }
    void publishLogic (int control, bool value) override { plugin.publishLogic (control, value); }

    juce::String askText (const juce::String& title, const juce::String& message, const juce::String& proposal) override
    {
        if (plugin.shell == nullptr)
            return {};

        juce::String answer;
        plugin.shell->showTextInputDialog (&answer, 0, title.toRawUTF8(), message.toRawUTF8(), proposal.toRawUTF8());
        return answer;
    }

    void postRemoval (bool textList, int index) override
    {
        plugin.postToSelf (textList ? removeTextPresetMessage : removeImagePresetMessage, index);
    }

    juce::String getLiveImagePath() override { return plugin.core != nullptr ? plugin.core->getImageTitlerPath() : juce::String(); }
    juce::String getLiveText() override { return plugin.core != nullptr ? plugin.core->getTextTitlerText() : juce::String(); }

    void enableTitler (bool text, bool enabled) override
    {
        plugin.setLogicControl (text ? 46 : 35, enabled);
    }

    bool isTitlerEnabled (bool text) override { return plugin.getLogicControl (text ? 46 : 35); }

private:
    VideoPluginInterface& plugin;
};

void VideoPluginInterface::bindTitlerPresets()
{
    if (core == nullptr)
        return;

    titlerHost = std::make_unique<TitlerHost> (*this);
    titlerPresets = std::make_unique<TitlerPresets> (*titlerHost);
    auto& registrar = core->getRegistrar();
    titlerPresets->bind (registrar.getList (video::DataSourceRegistrar::titlerImage),
                         registrar.getList (video::DataSourceRegistrar::titlerText),
                         registrar.getList (video::DataSourceRegistrar::fontFamily),
                         registrar.getList (video::DataSourceRegistrar::fontStyle));
}

void VideoPluginInterface::releaseTitlerPresets()
{
    titlerPresets.reset();
    titlerHost.reset();
}

} // namespace lumapanecore
