#pragma once

#include "editor/MarlunePopup.h"
#include "modeleditor/LookAndFeelFB.h"
#include "widgets/DMFileBrowser.h"

/** The pop-up in which a sound-model file is picked to load (factory and user tabs; user files can
    be deleted) or named to save (the user folder with a name field). It never writes or deletes a
    file itself: choices go to its delegate. */
class ModelFileBrowser : public MarlunePopup,
                         public DMSwitchButton::Delegate,
                         public juce::TextEditor::Listener,
                         public LookAndFeelFB::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** locationType: 0 from the factory tab, 1 from the user tab. */
        virtual void modelFileSelected (const juce::String& /*path*/, int /*locationType*/) {}
        virtual void saveModelFile (const juce::String& /*path*/) {}
        virtual void deleteModelFile (const juce::String& /*path*/) {}
        virtual void reservedModelFileOperation() {}
    };

    explicit ModelFileBrowser (DMAssetArchive* assets);
    ~ModelFileBrowser() override;

    using MarlunePopup::setup;
    void setup (Delegate* delegate, bool saveMode);
    /** The product folder whose "Factory Models" and "User Models" are shown (the processor's);
        the user folder is created when missing. */
    void setProductFolder (const juce::File& baseFolder);
    void show() override;
    void showFactoryModels (bool factory);
    void setCurrentModelPath (const juce::String& path);
    /** Points the tree at the folder of the current tab (or the user folder) and reopens the path. */
    void refresh();

    const juce::String& getCurrentPath() const noexcept { return currentPath; }
    const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }
    bool isFactoryTabOn() const noexcept { return factoryTab.isOn(); }
    DMSwitchButton& getFactoryTab() noexcept { return factoryTab; }
    DMSwitchButton& getUserTab() noexcept { return userTab; }
    DMFileBrowser& getFileBrowser() noexcept { return fileBrowser; }
    DMButton& getSaveButton() noexcept { return saveButton; }
    juce::TextEditor& getNameField() noexcept { return nameField; }
    LookAndFeelFB& getLookAndFeelFB() noexcept { return lookAndFeel; }

    /** The tree's click on a path. */
    void fileClicked (const juce::String& path);
    /** The save button: the typed name in the chosen folder, as typed. */
    void saveClicked();

    bool showsDeleteButton() override { return userTab.isOn() && ! saveMode; }
    bool isSaveMode() override { return saveMode; }
    void switchChanged (DMSwitchButton*, bool) override;
    void textEditorTextChanged (juce::TextEditor&) override;

    void resized() override;
    void paintBackground (juce::Graphics&, float width, float height) override;

private:
    LookAndFeelFB lookAndFeel;
    juce::String currentPath;
    juce::Image loadTitle, saveTitle, nameLabel;
    bool saveMode = false;
    DMSwitchButton factoryTab, userTab;
    Delegate* delegate = nullptr;
    juce::File factoryFolder, userFolder;
    DMFileBrowser fileBrowser;
    DMButton saveButton;
    juce::TextEditor nameField;

    JUCE_DECLARE_NON_COPYABLE (ModelFileBrowser)
};
