#include "engine/processor/MarluneAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // A product folder holding a copy of the factory content this build wrote.
    struct FactoryContentFixture : public ::testing::Test
    {
        juce::TemporaryFile tempRoot;
        juce::File root;

        void SetUp() override
        {
            root = tempRoot.getFile();
            const juce::File content (VELTORA_FACTORY_CONTENT_DIR);
            ASSERT_TRUE (content.isDirectory()) << content.getFullPathName();
            const auto product = root.getChildFile ("Dunmarrow/Veltora");
            ASSERT_TRUE (product.createDirectory());
            ASSERT_TRUE (content.copyDirectoryTo (product));
        }
        void TearDown() override { root.deleteRecursively(); }
    };
}

TEST_F (FactoryContentFixture, ANewInstanceStartsOnTheDefaultFactoryPatchWithItsModel)
{
    MarluneAudioProcessor p (root);
    const auto current = p.getPresetLibrary().getCurrentPreset();
    ASSERT_TRUE (current.valid);
    EXPECT_EQ (current.name, MarluneAudioProcessor::defaultPatchName);
    EXPECT_EQ (p.getPresetLibrary().getCategories()[current.categoryIndex].name,
               MarluneAudioProcessor::defaultPatchCategory);
    EXPECT_FALSE (p.isModelMissing());
    EXPECT_EQ (p.getModelLocationType(), MarluneAudioProcessor::factoryModel);
    EXPECT_EQ (p.getModelPath(), MarluneAudioProcessor::defaultModelName);

    // the default patch is the one with the effects on
    EXPECT_FALSE (p.isReverbOff());
    EXPECT_FALSE (p.isDelayOff());
}

TEST_F (FactoryContentFixture, EveryFactoryPatchLoadsWithItsModelFound)
{
    MarluneAudioProcessor p (root);
    auto& library = p.getPresetLibrary();
    const auto categories = library.getCategories();
    ASSERT_GE (categories.size(), 3); // two factory categories and the user category
    int patches = 0;
    for (const auto& category : categories)
        for (const auto& preset : category.presets)
        {
            auto data = library.loadPresetData (preset.categoryIndex, preset.presetIndex);
            ASSERT_NE (data, nullptr) << preset.name;
            EXPECT_TRUE (p.loadState (data->getData(), (int) data->getSize(), true)) << preset.name;
            EXPECT_FALSE (p.isModelMissing()) << preset.name;
            ++patches;
        }
    EXPECT_GE (patches, 4);
}

TEST_F (FactoryContentFixture, AHostStateWithoutPresetHashesLeavesNoLibraryPresetCurrent)
{
    MarluneAudioProcessor p (root);
    ASSERT_TRUE (p.getPresetLibrary().getCurrentPreset().valid);
    juce::MemoryBlock state;
    p.saveState (state, true); // the same settings, without the hashes

    p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (p.getPresetLibrary().getCurrentPreset().valid);
    juce::MemoryBlock again;
    p.getStateInformation (again);
    EXPECT_EQ (again, state);
}
