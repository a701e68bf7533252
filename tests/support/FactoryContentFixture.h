#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

/** A product folder holding a copy of the factory content this build wrote. The test source that
    includes it is compiled with VELTORA_FACTORY_CONTENT_DIR. */
struct FactoryContentFixture : public ::testing::Test
{
    juce::TemporaryFile tempRoot;
    juce::File root;
    const juce::File content { VELTORA_FACTORY_CONTENT_DIR };

    void SetUp() override
    {
        root = tempRoot.getFile();
        ASSERT_TRUE (content.isDirectory()) << content.getFullPathName();
        const auto product = root.getChildFile ("Dunmarrow/Veltora");
        ASSERT_TRUE (product.createDirectory());
        ASSERT_TRUE (content.copyDirectoryTo (product));
    }
    void TearDown() override { root.deleteRecursively(); }
};
