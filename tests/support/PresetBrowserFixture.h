#pragma once

#include "editor/MarluneEditorPresets.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

/** File dialogs that hold each chooser until the test answers it, as a chooser the user leaves
    open does. Replace questions and errors are answered and recorded at once. */
struct PendingDialogs : public ScriptedFileDialogs
{
    PendingDialogs() { holdChoosers = true; }
};

/** The part of the plug-in window that shows presets: it holds the editor's preset delegates and
    places the bar and the browser where the window does. */
class PresetWindowStandIn : public juce::Component
{
public:
    explicit PresetWindowStandIn (MarluneAudioProcessor& p, DMAssetArchive* assets = nullptr)
        : processor (p), presets (p, *this, assets)
    {
        presets.getController().showCurrentPreset();
        addAndMakeVisible (presets.getController().getPresetBar());
        setSize (1024, 464);
    }

    /** As the window does: the choosers it opened close with it. */
    ~PresetWindowStandIn() override
    {
        if (auto* dialogs = processor.getFileDialogs())
            dialogs->closeAll();
    }

    void resized() override
    {
        presets.getController().getPresetBar().setBounds (getWidth() - 209, 0, 209, 49);
        presets.getController().getView().setBounds (300, 20, 470, 355);
    }

    MarluneAudioProcessor& processor;
    MarluneEditorPresets presets;
};

/** A temporary product folder with factory and user presets, a processor on it and the preset
    part of its window. Each preset sets the marker parameter to its own value. */
struct PresetBrowserFixture : public ::testing::Test
{
    static constexpr int markerParameter = 5;

    juce::TemporaryFile tempRoot, tempAuthor;
    juce::File root;
    std::unique_ptr<MarluneAudioProcessor> processor;
    PendingDialogs* dialogs = nullptr;
    std::unique_ptr<PresetWindowStandIn> window;

    void SetUp() override
    {
        root = tempRoot.getFile();
        root.createDirectory();
    }

    void TearDown() override
    {
        window.reset();
        processor.reset();
        userFolder().setReadOnly (false, true);
        root.deleteRecursively();
        tempAuthor.getFile().deleteRecursively();
    }

    juce::File product() const { return root.getChildFile ("Dunmarrow/Veltora"); }
    juce::File userFolder() const { return product().getChildFile ("User Presets"); }

    /** A patch file whose state has the marker parameter at `marker`. */
    void writePreset (const juce::String& relativePath, float marker)
    {
        if (author == nullptr)
            author = std::make_unique<MarluneAudioProcessor> (tempAuthor.getFile());
        author->getParameterObject (markerParameter)->setValueNotifyingHost (marker);
        juce::MemoryBlock block;
        author->saveState (block, true);
        author->getPresetLibrary().addHeader (block);
        const auto file = product().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
    }

    /** Two factory categories and three user presets; the processor starts on Natural Voices/Init. */
    void writeLibrary()
    {
        writePreset ("Factory Presets/01_Natural Voices/01_Init.vepatch", 0.1f);
        writePreset ("Factory Presets/01_Natural Voices/02_Breath.vepatch", 0.2f);
        writePreset ("Factory Presets/02_Keys/01_Glass.vepatch", 0.3f);
        writePreset ("User Presets/Mine.vepatch", 0.4f);
        writePreset ("User Presets/My.Pad.vepatch", 0.5f);
        writePreset ("User Presets/Pad.vepatch", 0.6f);
    }

    void openWindow()
    {
        processor = std::make_unique<MarluneAudioProcessor> (root);
        auto d = std::make_unique<PendingDialogs>();
        dialogs = d.get();
        processor->setFileDialogs (std::move (d));
        window = std::make_unique<PresetWindowStandIn> (*processor);
    }

    PresetManagerController& controller() { return window->presets.getController(); }
    PresetManagerView& view() { return controller().getView(); }
    PresetLibrary& library() { return processor->getPresetLibrary(); }
    float marker() const { return processor->getParameterObject (markerParameter)->getValue(); }
    void setMarker (float value) { processor->getParameterObject (markerParameter)->setValueNotifyingHost (value); }

    /** On screen in its window (headless components are never "showing"). */
    static bool shown (const juce::Component& c) { return c.isVisible() && c.getParentComponent() != nullptr; }

    static void click (juce::Component& c) { MouseDriver (c).click ((float) c.getWidth() / 2.0f, (float) c.getHeight() / 2.0f); }

    /** Opens the browser with a click on the bar's name. */
    void reveal()
    {
        auto& bar = view().getPresetBar();
        MouseDriver (bar).click ((float) bar.getWidth() / 2.0f, 20.0f);
        ASSERT_TRUE (view().isOpen());
    }

    /** The row of `list` showing `text`; fails the test when there is none. */
    static PMList::Item& row (PMList& list, const juce::String& text)
    {
        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.getRow (i)->getText() == text)
                return *list.getRow (i);
        ADD_FAILURE() << "no row " << text;
        return *list.getRow (0);
    }

    juce::StringArray rowTexts (PMList& list) const
    {
        juce::StringArray texts;
        for (int i = 0; i < list.getNumRows(); ++i)
            texts.add (list.getRow (i)->getText());
        return texts;
    }

    int selectedRowIndex (PMList& list) const
    {
        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.getRow (i)->isSelected())
                return list.getRow (i)->getIndex();
        return -1;
    }

    /** The user folder's files and their contents, to see that nothing was replaced or added. */
    std::map<juce::String, std::string> userFiles() const
    {
        // held as strings: JUCE's copy and comparison of an empty MemoryBlock hand memcpy and memcmp
        // a null pointer
        std::map<juce::String, std::string> files;
        for (const auto& f : userFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
        {
            juce::MemoryBlock data;
            if (f.existsAsFile())
                f.loadFileAsData (data);
            files[f.getFileName()] = data.getSize() == 0 ? std::string()
                                                         : std::string (static_cast<const char*> (data.getData()), data.getSize());
        }
        return files;
    }

    /** Types into the save-as form's field as the user would (the field's change message arrives). */
    static void type (PMSaveAs& form, const juce::String& text)
    {
        form.nameField.setText (text, false);
        form.textEditorTextChanged (form.nameField);
    }

private:
    std::unique_ptr<MarluneAudioProcessor> author;
};
