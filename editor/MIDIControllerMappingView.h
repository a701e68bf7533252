#pragma once

#include "widgets/DMList.h"
#include "widgets/DMListButton.h"
#include "widgets/DMSwitchButton.h"

class DMAssetArchive;
class MarluneSynth;

/** Which MIDI controller feeds one of the two controller sources: chosen from a list, or learnt
    from the next controller message the synthesiser receives. */
class MIDIControllerMappingView : public juce::Component,
                                  public DMList::Delegate
{
public:
    struct Controller
    {
        const char* name;
        int number;
    };
    static const Controller controllers[8];

    /** `slot` is 1 or 2; the list opens over `listParent`. */
    void setup (juce::Component* listParent, DMAssetArchive* assets, MarluneSynth* synth, int slot);
    /** Shows the slot's controller: its list entry, or "CC #" and its number. */
    void updateFromSynth();
    /** Called by the editor's timer: a learn the synthesiser completed turns the learn switch off
        and shows the new controller. */
    void pollLearned();

    void itemSelected (DMList*, DMListItem*) override;
    void resized() override;
    /** Puts the list under the button, in the list parent's coordinates. */
    void placeList();

    DMSwitchButton learnSwitch;
    DMList controllerList;
    DMListButton controllerButton;

private:
    void setupDropdownList();
    void learnSwitched (bool on);
    std::atomic<int>& slotNumber() const;
    std::atomic<bool>& learnFlag() const;
    std::atomic<bool>& learntFlag() const;

    juce::Component* listParent = nullptr;
    DMAssetArchive* assets = nullptr;
    juce::Image dropdownImage;
    MarluneSynth* synth = nullptr;
    int slot = 1;
};
