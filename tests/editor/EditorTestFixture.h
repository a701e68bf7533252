/*
 * Sets up each editor test: it copies the built asset archive into the product folder, makes a
 * processor with scripted file dialogs, and opens the editor from it. Teardown destroys the editor
 * before the processor that created it. The `child` helper finds editor parts by layout name.
 */
#pragma once

#include "editor/MarluneAudioProcessorEditor.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "engine/storage/PlatformDataRoot.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <gtest/gtest.h>

#include <memory>

/** A processor over the test run's empty product folder, with the built asset archive installed
    there as the product's installation would, and its editor opened the way a host opens it. */
struct EditorFixture : public ::testing::Test
{
    std::unique_ptr<MarluneAudioProcessor> processor;
    std::unique_ptr<MarluneAudioProcessorEditor> editor;
    /* Not owned: the processor holds it after setFileDialogs, so it is valid only while
       `processor` lives. */
    ScriptedFileDialogs* dialogs = nullptr;

    static juce::File productFolder() { return veltora::getPlatformDataRoot().getChildFile ("Dunmarrow/Veltora"); }

    static void installAssetArchive()
    {
        const auto built = juce::File (VELTORA_BUILD_DIR).getChildFile ("Assets.dma");
        const auto installed = productFolder().getChildFile ("appdata/Assets.dma");
        ASSERT_TRUE (built.existsAsFile()) << built.getFullPathName();
        /* The archive is copied only if it is missing, so later tests reuse the first copy. */
        if (! installed.existsAsFile())
        {
            installed.getParentDirectory().createDirectory();
            ASSERT_TRUE (built.copyFileTo (installed));
        }
    }

    void SetUp() override
    {
        installAssetArchive();
        processor = std::make_unique<MarluneAudioProcessor>();
        auto scripted = std::make_unique<ScriptedFileDialogs>();
        /* The raw pointer is taken before the move empties `scripted`. */
        dialogs = scripted.get();
        processor->setFileDialogs (std::move (scripted));
        openEditor();
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    void openEditor()
    {
        /* `reset` builds the new editor while the old one still exists. reopenEditor destroys the
           old one first. */
        editor.reset (dynamic_cast<MarluneAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    void reopenEditor()
    {
        editor.reset();
        openEditor();
    }

    /** The processor's change message, delivered as the message loop would. */
    void deliverChangeMessage() { processor->dispatchPendingMessages(); }

    juce::Component& child (const char* name)
    {
        auto* c = editor->findLayoutChild (name);
        EXPECT_NE (c, nullptr) << name;
        /* A missing name fails the expectation and returns the editor itself rather than
           dereferencing null. */
        return c != nullptr ? *c : *editor;
    }

    juce::AudioProcessorParameter& parameter (int index) { return *processor->getParameterObject (index); }
};
