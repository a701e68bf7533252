/*
 * Opens the reverb pop-up in the test rig, picks a character from its list with the mouse and
 * checks the processor, the button text and the list; then loads a state holding another character
 * and checks that a refresh shows it.
 */
#include "PopupTestRig.h"

#include "editor/ReverbPopup.h"

#include <gtest/gtest.h>

TEST (ReverbPopup, CharacterChoiceAppliesAndSurvivesAStateLoad)
{
    PopupTestRig rig;
    ReverbPopup popup;
    rig.setup (popup, { 692, 76 });
    popup.show();
    EXPECT_EQ (popup.characterButton.getText(), "Normal");

    MouseDriver (popup.characterButton).click (50, 12);
    ASSERT_TRUE (popup.characterList.isShown());
    EXPECT_EQ (popup.characterList.getParentComponent(), &rig.window); // over the editor, not the pop-up
    // The list sits in the window at x = 692 + 104 and y = 76 + 67; six 24 px rows make it 144
    // high, and row 5 starts at 5 x 24 = 120.
    EXPECT_EQ (popup.characterList.getBounds(), juce::Rectangle<int> (692 + 104, 76 + 67, 105, 144));
    ASSERT_EQ (popup.characterList.getNumItems(), 6);
    EXPECT_EQ (popup.characterList.getItem (5)->getBounds(), juce::Rectangle<int> (0, 120, 105, 24));

    MouseDriver (*popup.characterList.getItem (5)).click (20, 10);
    EXPECT_EQ (rig.processor->getReverbCharacter(), 5);
    EXPECT_EQ (popup.characterButton.getText(), "Boomy");
    EXPECT_FALSE (popup.characterList.isShown());

    // a loaded state brings its own character, and the refresh shows it
    rig.loadStateChangedBy ([] (MarluneAudioProcessor& p) { p.setReverbCharacter (2); });
    EXPECT_EQ (rig.processor->getReverbCharacter(), 2);
    popup.updateFromProcessor();
    EXPECT_EQ (popup.characterButton.getText(), "Bright");
    EXPECT_TRUE (popup.characterList.getItem (2)->isSelected());
    EXPECT_FALSE (popup.characterList.getItem (5)->isSelected());
}
