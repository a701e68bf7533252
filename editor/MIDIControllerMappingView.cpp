/*
 * Sets which MIDI controller feeds one of the synthesiser's two controller slots, either from a
 * fixed list or by learning. The view reaches the synthesiser only through three atomics chosen by
 * slot: the controller number, a learn request the view raises, and a learnt flag it waits for.
 * The learn switch raises the request, the editor's timer calls pollLearned to catch its
 * completion, and updateFromSynth shows the number as a list entry or as button text.
 */
#include "editor/MIDIControllerMappingView.h"

#include "editor/PopupControls.h"
#include "engine/synth/MarluneSynth.h"
#include "widgets/DMAssetArchive.h"

// The table's order is the list's order: setupDropdownList adds the names in this order, and
// itemSelected and updateFromSynth use a table index as a list index.
const MIDIControllerMappingView::Controller MIDIControllerMappingView::controllers[8] = {
    { "Mod Wheel", 1 },   { "Breath Ctrl", 2 }, { "Foot Ctrl", 4 },   { "Expression", 11 },
    { "Gen Purp 1", 16 }, { "Gen Purp 2", 17 }, { "Gen Purp 3", 18 }, { "Gen Purp 4", 19 },
};

void MIDIControllerMappingView::setup (juce::Component* parentForList, DMAssetArchive* archive, MarluneSynth* synthesiser,
                                       int slotNumberToEdit)
{
    listParent = parentForList;
    assets = archive;
    synth = synthesiser;
    // Any slot number other than 2 selects slot 1.
    slot = slotNumberToEdit == 2 ? 2 : 1;
    dropdownImage = DMAssetArchive::loadImage (assets, "btn_dropdown_down_click.png");

    learnSwitch.setup (DMAssetArchive::loadImage (assets, "btn_learn_active.png"),
                       DMAssetArchive::loadImage (assets, "btn_learn_default.png"), false, nullptr);
    learnSwitch.onChange = [this] (bool on, DMSwitchButton*) { learnSwitched (on); };
    addAndMakeVisible (learnSwitch);

    controllerButton.setup (DMAssetArchive::loadImage (assets, "bg_dropdown_controller-settings.png"), 120.0f, 24.0f);
    setupDropdownList();
    addAndMakeVisible (controllerButton);
}

void MIDIControllerMappingView::setupDropdownList()
{
    juce::StringArray names;
    for (const auto& c : controllers)
        names.add (c.name);
    PopupControls::setupDropdown (controllerButton, controllerList, listParent, this, assets, dropdownImage, names,
                                  juce::Colour (0x80171a1c));
}

// All three accessors dereference synth, so each caller checks it for null first.
std::atomic<int>& MIDIControllerMappingView::slotNumber() const { return slot == 1 ? synth->ccSlotA : synth->ccSlotB; }
std::atomic<bool>& MIDIControllerMappingView::learnFlag() const { return slot == 1 ? synth->learnA : synth->learnB; }
std::atomic<bool>& MIDIControllerMappingView::learntFlag() const { return slot == 1 ? synth->learnedA : synth->learnedB; }

void MIDIControllerMappingView::learnSwitched (bool on)
{
    if (synth == nullptr)
        return;
    if (on)
    {
        // The learnt flag is cleared before the request is raised, so a completion left over from
        // an earlier learn is not read as the answer to this one.
        learntFlag().store (false);
        learnFlag().store (true);
        return;
    }

    learnFlag().store (false);
    learntFlag().store (false);
    // a controller message may have answered the learn just before it was cancelled
    updateFromSynth();
}

void MIDIControllerMappingView::pollLearned()
{
    // exchange(false) reads and clears the completion in one step, so a completed learn is handled
    // on one tick only.
    if (synth == nullptr || ! learntFlag().exchange (false))
        return;
    learnSwitch.setOn (false);
    learnSwitch.repaint();
    updateFromSynth();
}

void MIDIControllerMappingView::updateFromSynth()
{
    if (synth == nullptr)
        return;
    // The first table entry with the slot's number is selected. A number not in the table, such as
    // 7, clears the selection, and the button reads "CC #7".
    const int number = slotNumber().load();
    for (int i = 0; i < (int) std::size (controllers); ++i)
    {
        if (controllers[i].number == number)
        {
            controllerList.selectItem (i);
            return;
        }
    }
    controllerList.selectItem (-1);
    controllerButton.setText ("CC #" + juce::String (number));
}

void MIDIControllerMappingView::itemSelected (DMList* list, DMListItem* item)
{
    const int index = item->getListIndex();
    // An index outside the table changes nothing, but the list is closed in every case.
    if (synth != nullptr && index >= 0 && index < (int) std::size (controllers))
        slotNumber().store (controllers[index].number);
    list->close();
}

void MIDIControllerMappingView::resized()
{
    controllerButton.setBounds (0, 0, 120, 24);
    learnSwitch.setBounds (128, 0, 51, 24);
    placeList();
}

void MIDIControllerMappingView::placeList()
{
    // the list hangs in the list parent, which may be an ancestor not yet holding this view
    juce::Point<int> origin (0, 24 + 2);
    // The positions of this view and of each ancestor below listParent are added up. A view at
    // (10, 20) in a panel at (100, 50) that sits in listParent gives (110, 96) once the 26-pixel
    // drop is included. If listParent is never met, the walk ends at the top-level component.
    for (const auto* c = static_cast<const juce::Component*> (this); c != nullptr && c != listParent; c = c->getParentComponent())
        origin += c->getPosition();
    const int rows = controllerList.getNumItems();
    // The list is exactly as tall as its rows: the item count times the style's row height.
    controllerList.setBounds (origin.x, origin.y, 120, rows * (int) controllerList.getStyle().rowHeight);
}
