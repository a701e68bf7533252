#include "widgets/DMFileBrowser.h"

DMFileBrowser::DMFileBrowser (ScrollBarLookAndFeel* laf) : tree (laf)
{
    initialise();
}

void DMFileBrowser::initialise()
{
    addAndMakeVisible (tree);
    tree.onSelectionChanged = [this] (DMDirectoryListComponent* column)
    {
        const auto path = column->getSelectedPath(); // a copy: the handler may refresh
        if (auto handler = onSelectionChanged)
            handler (path);
    };
    tree.onDeleteRequested = [this] (const juce::File& file)
    {
        if (auto handler = onDeleteRequested)
            handler (file);
    };
}

void DMFileBrowser::setRootFolder (const juce::String& root, const juce::String& wildcard)
{
    tree.wildcard = wildcard;
    tree.setRootFolder (root);
}

void DMFileBrowser::refresh()
{
    auto remembered = getChosenPath();
    const auto root = tree.getRootFolder();
    tree.clearColumns();
    tree.setRootFolder (root);

    // A selection deleted since it was made reopens the columns down to its nearest surviving
    // folder rather than nothing at all.
    for (int step = 0; step < 64 && remembered.isNotEmpty() && remembered != root && ! juce::File (remembered).exists(); ++step)
    {
        const auto up = DMFileTreeComponent::parentPathOf (remembered);
        if (up == remembered)
            break;
        remembered = up;
    }
    tree.openPath (remembered);
}

bool DMFileBrowser::openPath (const juce::String& path)
{
    return tree.openPath (path);
}

juce::String DMFileBrowser::getSelectedPath() const
{
    if (auto* last = tree.getLastColumn())
        return last->getSelectedPath();
    return {};
}

juce::String DMFileBrowser::getChosenPath() const
{
    const int n = tree.getNumColumns();
    if (n == 0)
        return {};
    const auto* last = tree.getColumn (n - 1);
    if (last->hasSelection())
        return last->getSelectedPath();
    // a chosen folder opened the last column, which has no selection of its own yet
    if (n > 1 && tree.getColumn (n - 2)->getSelectedPath() == last->getFolder())
        return last->getFolder();
    return {};
}

void DMFileBrowser::resized()
{
    tree.setBounds (getLocalBounds());
}
