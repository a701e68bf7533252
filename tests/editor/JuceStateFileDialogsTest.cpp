#include "editor/JuceStateFileDialogs.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/MessageQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The framework's dialogs as the window's closing meets them: with no chooser program, a chooser is
// the framework's own dialog box and a question its alert window, each a window in a modal state of
// its own, and their answers arrive as messages. These are what the closing must take away, so that
// nothing a user does in them later can reach the processor.

namespace
{
/** A main display where the test run has none: the framework centres its dialog windows on the
    main display and fails without one. The framework's own list is put back afterwards. */
class StandInDisplay
{
public:
    StandInDisplay()
    {
        if (list().getPrimaryDisplay() != nullptr)
            return;
        juce::Displays::Display main {};
        main.isMain = true;
        main.totalArea = main.userArea = { 0, 0, 1280, 800 };
        main.scale = 1.0;
        main.dpi = 96.0;
        list().displays.add (main);
        added = true;
    }

    ~StandInDisplay()
    {
        if (added)
            list().displays.removeLast();
    }

private:
    // the list is the framework's, handed out read-only; its entries are public for such uses
    static juce::Displays& list() { return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()); }

    bool added = false;
};

struct FrameworkDialogs : public ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (folder().createDirectory());
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "a chooser program (zenity or kdialog) is installed: the framework's choosers are "
                            "separate processes here, not dialogs this test can see";
        deliverPendingMessages();   // what earlier tests left, so that what follows is ours alone
        ASSERT_EQ (modalDialogs(), "");
        ASSERT_EQ (windows(), "");
    }

    void TearDown() override
    {
        dialogs.reset();
        deliverPendingMessages();
    }

    /** The titles of the components in a modal state, the topmost first. */
    static juce::String modalDialogs()
    {
        juce::StringArray titles;
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            titles.add (modal.getModalComponent (i)->getName());
        return titles.joinIntoString (", ");
    }

    /** The titles of the windows on the desktop, in the order they were opened. */
    static juce::String windows()
    {
        juce::StringArray titles;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            titles.add (desktop.getComponent (i)->getName());
        return titles.joinIntoString (", ");
    }

    /** The first component of type T in the topmost dialog that `matches`, or null. */
    template <typename T>
    static T* inTopDialog (const std::function<bool (T&)>& matches = [] (T&) { return true; })
    {
        const std::function<T* (juce::Component&)> search = [&] (juce::Component& c) -> T* {
            if (auto* t = dynamic_cast<T*> (&c); t != nullptr && matches (*t))
                return t;
            for (auto* child : c.getChildren())
                if (auto* found = search (*child))
                    return found;
            return nullptr;
        };
        auto* top = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        return top != nullptr ? search (*top) : nullptr;
    }

    /** Presses a button of the topmost dialog, as the user does. */
    static void press (const juce::String& buttonText)
    {
        auto* button = inTopDialog<juce::Button> ([&] (juce::Button& b) { return b.getButtonText() == buttonText; });
        ASSERT_NE (button, nullptr) << buttonText;
        MouseDriver (*button).click (2, 2);
    }

    void openChooser()
    {
        dialogs->chooseFileToOpen ("Open", folder(), "*.wav", [this] (const juce::File& f) { answered ("open " + f.getFileName()); });
    }
    void saveChooser()
    {
        dialogs->chooseFileToSave ("Save", folder(), "*.vepatch", [this] (const juce::File& f) { answered ("save " + f.getFileName()); });
    }
    void replaceQuestion()
    {
        dialogs->confirmReplace ({ folder().getChildFile ("Old.vepatch").getFullPathName() },
                                 [this] (bool replace) { answered (replace ? "replace" : "keep"); });
    }
    void answered (const juce::String& answer) { answers << (answers.isEmpty() ? "" : ", ") << answer; }

    /** An empty folder for the choosers to show (nothing is written there). */
    juce::File folder() const { return emptyFolder.getFile(); }

    juce::TemporaryFile emptyFolder;
    StandInDisplay display;
    std::unique_ptr<StateFileDialogs> dialogs = std::make_unique<JuceStateFileDialogs>();
    juce::String answers;   // every completion that ran, in order
};
} // namespace

TEST_F (FrameworkDialogs, ClosingAllTakesEveryOpenDialogAwayAndNoneAnswersAfterwards)
{
    openChooser();
    saveChooser();
    replaceQuestion();
    dialogs->showError ("Import failed", "It is not an audio file.");
    EXPECT_EQ (modalDialogs(), "Import failed, Replace files?, Save, Open");
    EXPECT_EQ (windows(), "Open, Save, Replace files?, Import failed");

    dialogs->closeAll();
    EXPECT_EQ (modalDialogs(), "");
    EXPECT_EQ (windows(), "") << "nothing left on the screen";
    deliverPendingMessages();
    EXPECT_EQ (answers, "") << "a closed dialog gives no answer, not even a cancel";

    // the dialogs asked for afterwards answer as before
    replaceQuestion();
    press ("Replace");
    deliverPendingMessages();
    EXPECT_EQ (answers, "replace");
    EXPECT_EQ (windows(), "");
}

TEST_F (FrameworkDialogs, AnAnswerGivenBeforeTheClosingArrivesAndOneStillOnItsWayDoesNot)
{
    // answered and delivered before the window closes: they count
    replaceQuestion();
    press ("Cancel");
    saveChooser();
    auto* browser = inTopDialog<juce::FileBrowserComponent>();
    ASSERT_NE (browser, nullptr);
    browser->setFileName ("Kept.vepatch");
    deliverPendingMessages();   // the name box reports a new text by a message
    press ("Save");
    deliverPendingMessages();
    EXPECT_EQ (answers, "keep, save Kept.vepatch");

    // answered as the window closes, its message not yet delivered: it is dropped
    openChooser();
    replaceQuestion();
    press ("Replace");
    EXPECT_EQ (modalDialogs(), "Open");
    dialogs->closeAll();
    EXPECT_EQ (windows(), "");
    deliverPendingMessages();
    EXPECT_EQ (answers, "keep, save Kept.vepatch");
}
