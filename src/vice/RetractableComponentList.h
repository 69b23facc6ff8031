#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vice
{

/** A title bar drawn by the look and feel, lit while the mouse is over it. */
class HeaderComponent : public juce::Component
{
public:
    explicit HeaderComponent (const juce::String& title);

    void setTitle (const juce::String& newTitle);
    const juce::String& getTitle() const noexcept { return title; }

    void paint (juce::Graphics& g) override;

private:
    juce::String title;
};

class RetractableComponentList;

/** The header of one section: shows, while the mouse is over it, a small triangle pointing up
    (open section) or down (closed). */
class RetractableHeaderComponent : public HeaderComponent
{
public:
    RetractableHeaderComponent (const juce::String& title, RetractableComponentList& list, int index);

    int getSectionIndex() const noexcept { return index; }
    void paint (juce::Graphics& g) override;

private:
    RetractableComponentList& list;
    int index;
};

/** Sections stacked under clickable headers; a click on a header opens or closes its section.
    The list sizes itself to what it shows, and saves which sections are open. The contents
    stay owned by the caller. Message thread only. */
class RetractableComponentList : public juce::Component
{
public:
    RetractableComponentList();
    ~RetractableComponentList() override;

    void addSection (const juce::String& id, const juce::String& title, juce::Component* content);

    int getNumSections() const noexcept { return (int) headers.size(); }
    juce::Component* getSectionContent (int index) const;
    bool isSectionOpen (int index) const;
    void setSectionTitle (int index, const juce::String& title);
    RetractableHeaderComponent* getSectionHeader (int index) const;

    /** Opens or closes the section of that header, then lays the list out. */
    void toggleSection (juce::Component* header);
    void updateLayout();
    void clear();

    /** "sections" with an "OPEN" child (attribute "id") per open section among the ids, in
        their order. */
    std::unique_ptr<juce::XmlElement> getState (const juce::StringArray& ids) const;
    /** Opens the sections the children name; closes none. */
    void setState (const juce::XmlElement& state);

    void resized() override;

    virtual int getHeaderHeight() const { return 25; }

protected:
    virtual void sectionToggled (int) {}

private:
    class HeaderMouseListener : public juce::MouseListener
    {
    public:
        explicit HeaderMouseListener (RetractableComponentList& owner) : list (owner) {}
        void mouseUp (const juce::MouseEvent& event) override { list.toggleSection (event.eventComponent); }

    private:
        RetractableComponentList& list;
    };

    std::vector<std::unique_ptr<RetractableHeaderComponent>> headers;
    std::vector<juce::Component*> contents;
    juce::StringArray ids;
    std::vector<bool> open;
    HeaderMouseListener headerListener { *this };
};

} // namespace vice
