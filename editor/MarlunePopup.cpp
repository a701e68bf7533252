/*
 * Sets up a popup panel over a parent component. It keeps the asset archive, the processor, the
 * parameter delegate and a control of the main window, adds a close button and then builds its
 * contents. Its sliders, knobs and dropdowns are made through the shared PopupControls helpers,
 * using the popup's archive and parameter delegate. setLinkedSwitch copies an on/off state onto a
 * switch of the linked control.
 */
#include "editor/MarlunePopup.h"

#include "editor/PopupControls.h"
#include "widgets/DMAssetArchive.h"
#include "widgets/DMParameterComponent.h"
#include "widgets/MarluneKnob.h"
#include "widgets/MarluneSlider.h"

void MarlunePopup::setup (juce::Component* parentComponent, DMPopupView::Delegate* popupDelegate, DMAssetArchive* archive,
                          MarluneAudioProcessor* audioProcessor, DMParameterDelegate* delegateForParameters,
                          juce::Component* linked)
{
    linkedControl = linked;
    backgroundColour = juce::Colour (0xff1e2124);
    DMPopupView::setup (parentComponent, {}, popupDelegate, juce::Colour (0xb0000000), juce::Colour (0xff202020));
    assets = archive;
    processor = audioProcessor;
    parameterDelegate = delegateForParameters;
    dropdownImage = loadImage ("btn_dropdown_down_click.png");

    closeButton.setup (loadImage ("btn_modal_close_default.png"), 24.0f, 24.0f, loadImage ("btn_modal_close_click.png"));
    closeButton.onClick = [this] (DMButton*) { close(); };
    addAndMakeVisible (closeButton);

    // Comes after every field above is set, so that the contents may use the archive, the delegate
    // and the dropdown image.
    buildContents();
}

void MarlunePopup::show()
{
    DMParameterComponent::updateTree (*this);
    DMPopupView::show();
}

juce::Image MarlunePopup::loadImage (const char* name) const
{
    return DMAssetArchive::loadImage (assets, name);
}

void MarlunePopup::setLinkedSwitch (bool on, int offset)
{
    juce::Component* target = linkedControl;
    if (target != nullptr && dynamic_cast<DMSwitchButton*> (target) == nullptr)
    {
        // a panel of switches (the main page's layer switches): its own children in order
        target = target->getChildComponent (offset);
    }
    else if (target != nullptr && offset != 0)
    {
        // A single switch with an offset picks its sibling that many places along in the same
        // parent: offset 1 is the next child. An index out of range gives null, as does a switch
        // with no parent.
        auto* row = target->getParentComponent();
        target = row != nullptr ? row->getChildComponent (row->getIndexOfChildComponent (target) + offset) : nullptr;
    }
    // A target that is null or not a switch is left as it is.
    if (auto* mainSwitch = dynamic_cast<DMSwitchButton*> (target))
    {
        mainSwitch->setOn (on);
        mainSwitch->repaint();
    }
}

void MarlunePopup::setupSlider (MarluneSlider& slider, int parameterIndex, const juce::String& label)
{
    slider.setup (parameterIndex, parameterDelegate, loadImage ("fader_handle_default.png"), 20, {}, 0.0f);
    slider.setLabelStyle (PopupControls::labelStyle (assets, 2, 0.0f, -2.0f));
    slider.setLabelText (label);
}

void MarlunePopup::setupKnob (MarluneKnob& knob, int parameterIndex, const juce::String& label, bool bipolar,
                              bool showValueText, float labelOffsetY, int steps)
{
    PopupControls::KnobOptions options;
    options.label = label;
    options.bipolar = bipolar;
    options.showValueText = showValueText;
    options.labelOffsetY = labelOffsetY;
    options.steps = steps;
    PopupControls::setupKnob (knob, parameterIndex, parameterDelegate, assets, options);
}

void MarlunePopup::setupDropdownList (DMListButton& button, DMList& list, DMList::Delegate* listDelegate)
{
    // Built once and shared by every popup's dropdown.
    static const juce::StringArray characterNames { "Normal", "Dark", "Bright", "Cold", "Warm", "Boomy" };
    PopupControls::setupDropdown (button, list, parent, listDelegate, assets, dropdownImage, characterNames,
                                  juce::Colour (0xff3b4146));
}

void MarlunePopup::paint (juce::Graphics& g)
{
    // Filled before the base class paints, so the base drawing lies on top.
    g.fillAll (backgroundColour);
    DMPopupView::paint (g);
}

void MarlunePopup::resized()
{
    // A 24-pixel button with a 5-pixel margin: 29 is 24 plus 5 from the right edge.
    closeButton.setBounds (getWidth() - 29, 5, 24, 24);
    DMPopupView::resized();
}
