#include "engine/storage/BinaryData.h"
#include "tools/artwork/ArtworkTable.h"
#include "tools/fontmetrics/SfntVerticalMetrics.h"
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

namespace
{
void expectOneSetOfVerticalMetrics (const char* name, const void* font, int size)
{
    ASSERT_NE (font, nullptr) << name;
    const auto* data = static_cast<const std::uint8_t*> (font);
    SfntVerticalMetrics::Metrics m;
    std::string error;
    ASSERT_TRUE (SfntVerticalMetrics::read ({ data, data + size }, m, error)) << name << ": " << error;
    EXPECT_EQ (m.winAscent, m.hheaAscender) << name;
    EXPECT_EQ (m.winDescent, -m.hheaDescender) << name;
    EXPECT_EQ (m.typoAscender - m.typoDescender, m.hheaAscender - m.hheaDescender) << name;
}
} // namespace

// The typefaces are stored with one set of vertical metrics, so Windows (OS/2 win metrics) sizes
// the editor's text as Linux (hhea) does: the archive's sans and the module's own, the preset
// browser's Overpass (fetched with taller win metrics) and Roboto Mono.
TEST (BuiltAssetArchive, TypefacesHaveOneSetOfVerticalMetrics)
{
    DMAssetArchive archive (juce::File (VELTORA_BUILD_DIR).getChildFile ("Assets.dma").getFullPathName());
    ASSERT_TRUE (archive.isOpen());
    for (const auto* name : veltora::artwork::fontNames)
    {
        int size = 0;
        const auto* data = archive.getData (name, size);
        expectOneSetOfVerticalMetrics (name, data, size);
    }

    for (const auto* name : { "OverpassSemiBold_ttf", "OverpassRegular_ttf", "RobotoMonoRegular_ttf",
                              "RobotoMonoBold_ttf", "RobotoMonoItalic_ttf", "RobotoMonoMedium_ttf",
                              "RobotoMonoMediumItalic_ttf" })
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        expectOneSetOfVerticalMetrics (name, data, size);
    }
}

// The pictures compiled into the module instead (the dialog frame and the preset browser's): each
// one the table marks is there, at twice its design size.
TEST (BuiltAssetArchive, CompiledInPicturesAreInTheModule)
{
    for (const auto& picture : veltora::artwork::pictures)
    {
        if (! picture.compiledIn)
            continue;
        int size = 0;
        const auto resource = juce::String (picture.name).replaceCharacter ('.', '_');
        const char* data = BinaryData::getNamedResource (resource.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << picture.name;
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        EXPECT_EQ (image.getWidth(), 2 * picture.width) << picture.name;
        EXPECT_EQ (image.getHeight(), 2 * picture.height) << picture.name;
    }
}
