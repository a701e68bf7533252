/*
 * Builds one browser row. The constructor decides whether the row may be deleted and wires an
 * optional delete icon, paint hands the drawing to the look-and-feel, and mouseUp turns a release
 * inside the row into onClick. The row only reports clicks and delete requests through its two
 * callbacks; the owning column decides what they do.
 */
#include "widgets/DMDirectoryListButton.h"

#include "widgets/ScrollBarLookAndFeel.h"

// A folder row never gets a delete icon, even when the column allows deleting; the file system is
// asked once, here.
DMDirectoryListButton::DMDirectoryListButton (const juce::String& rowPath, bool canDelete, ScrollBarLookAndFeel* laf)
    : path (rowPath), deletable (canDelete && ! juce::File (rowPath).isDirectory())
{
    if (laf != nullptr)
        setLookAndFeel (laf);

    if (deletable)
    {
        juce::Image normal, pressedPicture;
        if (laf != nullptr)
        {
            normal = laf->getDeleteButtonImage();
            pressedPicture = laf->getDeleteButtonPressedImage();
        }
        deleteButton.setup (normal, (float) deleteButtonSize, (float) deleteButtonSize, pressedPicture);
        deleteButton.setShowFallbackText (false);
        deleteButton.onClick = [this] (DMButton*)
        {
            // The handler is copied before the call, so a handler that replaces onDelete does not
            // destroy the function while it runs.
            if (auto handler = onDelete)
                handler (this);
        };
        addAndMakeVisible (deleteButton);
    }
}

DMDirectoryListButton::~DMDirectoryListButton()
{
    setLookAndFeel (nullptr);
}

void DMDirectoryListButton::paint (juce::Graphics& g)
{
    // Draws nothing when the look-and-feel is not a ScrollBarLookAndFeel, as when the row was
    // built with a null one.
    if (auto* laf = dynamic_cast<ScrollBarLookAndFeel*> (&getLookAndFeel()))
        laf->drawDirectoryListRow (g, path, highlighted, getWidth(), getHeight());
}

void DMDirectoryListButton::resized()
{
    if (deletable)
        deleteButton.setBounds (getWidth() - deleteButtonSize, 0, deleteButtonSize, deleteButtonSize);
}

void DMDirectoryListButton::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // Only a release still inside the row counts, so pressing, dragging out and releasing does
    // nothing.
    if (p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight())
        if (auto handler = onClick) // a copy: the click may rebuild the column that owns this row
            handler (this);
}
