#pragma once

#include "stuff/Repository.h"

namespace itracks
{

/** The repository of the user's iTunes library, opened with the library file's path as
    authority (the setting "iTunes Library File"). Until the library reader comes it opens with
    any authority and shows an empty root node named after the repository. Message thread.
    Not copyable. */
class ITunesRepository : public stuff::Repository
{
public:
    explicit ITunesRepository (const juce::String& name);
    ~ITunesRepository() override;

    using stuff::Repository::open;

    ITunesRepository* clone() const override { return new ITunesRepository (name); }

    const juce::String& getName() const noexcept { return name; }

    /** "ITunesRepository". */
    const juce::String& getClassName() const override;

protected:
    bool open (const juce::String& authority) override;
    void doClose() override;

private:
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (ITunesRepository)
};

} // namespace itracks
