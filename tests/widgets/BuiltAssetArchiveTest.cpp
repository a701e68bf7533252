#include "tools/artwork/ArtworkTable.h"
#include "widgets/DMAssetArchive.h"

#include <gtest/gtest.h>

// The archive the build produced holds every listed picture at twice its design size, and both
// typefaces, readable through the same calls the editor uses.
TEST (BuiltAssetArchive, HoldsEveryListedPictureAndFont)
{
    const auto path = juce::File (VELTORA_BUILD_DIR).getChildFile ("Assets.dma");
    ASSERT_TRUE (path.existsAsFile()) << path.getFullPathName();
    DMAssetArchive archive (path.getFullPathName());
    ASSERT_TRUE (archive.isOpen());

    for (const auto& picture : veltora::artwork::pictures)
    {
        if (picture.compiledIn)
            continue;
        const auto image = DMAssetArchive::loadImage (&archive, picture.name);
        ASSERT_TRUE (image.isValid()) << picture.name;
        EXPECT_EQ (image.getWidth(), 2 * picture.width) << picture.name;
        EXPECT_EQ (image.getHeight(), 2 * picture.height) << picture.name;
    }

    const auto defaultName = juce::Font().getTypefaceName();
    for (const auto* font : veltora::artwork::fontNames)
        EXPECT_NE (DMAssetArchive::loadFont (&archive, font).getTypefaceName(), defaultName) << font;
}
