#pragma once

#include "engine/processor/MarluneAudioProcessor.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/ProcessorParameterDelegate.h"
#include "widgets/DMAssetArchive.h"
#include "widgets/DMSwitchButton.h"
#include "widgets/DMTooltipParent.h"

#include <memory>

/** What a pop-up finds in the editor: a 1024 x 464 window that tooltips attach to, a real processor,
    a parameter delegate on it, the built asset archive, and main-page switches to keep in step. */
struct PopupTestRig
{
    struct Window : juce::Component, DMTooltipParent
    {
        Window() { setSize (1024, 464); }
    };

    PopupTestRig()
    {
        for (auto& s : mainSwitches)
        {
            s.setup ({}, {}, true, nullptr);
            switchRow.addAndMakeVisible (s);
        }
        window.addAndMakeVisible (switchRow);
    }

    template <typename Popup>
    void setup (Popup& popup, juce::Point<int> position, juce::Component* linked = nullptr)
    {
        popup.setup (&window, nullptr, &assets, processor.get(), &parameters, linked);
        popup.setBounds ({ position, position + popup.getContentSize() });
    }

    /** A state block saved from the processor after `change` ran on it, loaded back. */
    template <typename Change>
    void loadStateChangedBy (Change&& change)
    {
        MarluneAudioProcessor other;
        change (other);
        juce::MemoryBlock block;
        other.getStateInformation (block);
        processor->setStateInformation (block.getData(), (int) block.getSize());
    }

    static juce::String archivePath()
    {
        return juce::File (VELTORA_BUILD_DIR).getChildFile ("Assets.dma").getFullPathName();
    }

    std::unique_ptr<MarluneAudioProcessor> processor = std::make_unique<MarluneAudioProcessor>();
    ProcessorParameterDelegate parameters { *processor };
    DMAssetArchive assets { archivePath() };
    Window window;
    juce::Component switchRow;
    DMSwitchButton mainSwitches[4];
};
