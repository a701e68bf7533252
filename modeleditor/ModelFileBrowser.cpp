/*
 * Shows a pop-up for loading or saving model files, listing only *.vemodel files. setup() picks
 * the mode. Load mode adds factory and user tabs and reports a clicked file to the delegate with 0
 * for factory or 1 for user. Save mode roots the browser at the user folder and adds a name field
 * and save button that hand a full path to the delegate. refresh() re-roots the browser when the
 * tab changes, and currentPath keeps the chosen model across refreshes.
 */
#include "modeleditor/ModelFileBrowser.h"

#include "engine/storage/AppDataFolder.h"
#include "widgets/DMAssetArchive.h"

namespace
{
    const juce::Colour titleBar (0xff1e2124), panel (0xff171a1c), namePanel (0xff4270ae);
    constexpr const char* wildcard = "*.vemodel";
    constexpr const char* unnamed = "Unnamed.vemodel";
}

ModelFileBrowser::ModelFileBrowser (DMAssetArchive* archive)
    : lookAndFeel (archive), fileBrowser (&lookAndFeel)
{
    assets = archive;
    lookAndFeel.setDelegate (this);
    loadTitle = DMAssetArchive::loadImage (archive, "lbl_popup_load-model.png");
    saveTitle = DMAssetArchive::loadImage (archive, "lbl_popup_save-model.png");
    nameLabel = DMAssetArchive::loadImage (archive, "lbl_popup_save-model_name.png");
    setProductFolder (veltora::AppDataFolder ("Veltora", "group.dunmarrow.Veltora").getBaseFolder());
}

ModelFileBrowser::~ModelFileBrowser()
{
    nameField.removeListener (this);
    nameField.setLookAndFeel (nullptr);
    fileBrowser.setLookAndFeel (nullptr);
}

void ModelFileBrowser::setProductFolder (const juce::File& baseFolder)
{
    factoryFolder = baseFolder.getChildFile ("Factory Models");
    userFolder = baseFolder.getChildFile ("User Models");
    // Only the user folder is created when missing; the factory folder is used as found.
    if (! userFolder.isDirectory())
        userFolder.createDirectory();
}

void ModelFileBrowser::setup (Delegate* d, bool save)
{
    saveMode = save;
    delegate = d;

    // The tabs are set up and shown only in load mode; in save mode they never appear.
    if (! saveMode)
    {
        factoryTab.setup (DMAssetArchive::loadImage (assets, "btn_load-model_factory_active.png"),
                          DMAssetArchive::loadImage (assets, "btn_load-model_factory_default.png"), true, this);
        userTab.setup (DMAssetArchive::loadImage (assets, "btn_load-model_user_active.png"),
                       DMAssetArchive::loadImage (assets, "btn_load-model_user_default.png"), false, this);
        addAndMakeVisible (factoryTab);
        addAndMakeVisible (userTab);
    }

    fileBrowser.onSelectionChanged = [this] (const juce::String& path) { fileClicked (path); };
    // Deletion is forwarded to the delegate by full path.
    fileBrowser.onDeleteRequested = [this] (const juce::File& file) {
        if (delegate != nullptr)
            delegate->deleteModelFile (file.getFullPathName());
    };
    fileBrowser.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (fileBrowser);

    if (saveMode)
    {
        nameField.setLookAndFeel (&lookAndFeel);
        nameField.setFont (DMAssetArchive::makeArchiveFont (assets, "Sofia-Pro-Regular.ttf", 14.0f, 0.0f));
        nameField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffffffff));
        nameField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff4a4a4a));
        nameField.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
        nameField.setIndents (6, 4);
        addAndMakeVisible (nameField);
        nameField.addListener (this);
        saveButton.setup (DMAssetArchive::loadImage (assets, "btn_save-model_default.png"), 64, 24,
                          DMAssetArchive::loadImage (assets, "btn_save-model_click.png"));
        saveButton.setDisabledImage (DMAssetArchive::loadImage (assets, "btn_save-model_disabled.png"));
        saveButton.onClick = [this] (DMButton*) { saveClicked(); };
        addAndMakeVisible (saveButton);
        // Save starts enabled only when the field already holds text.
        saveButton.setButtonEnabled (nameField.getText().isNotEmpty());
    }
    refresh();
}

void ModelFileBrowser::show()
{
    MarlunePopup::show();
    refresh();
    // In load mode refresh() already refreshes the browser; this extra call covers save mode,
    // whose refresh returns before that step.
    fileBrowser.refresh();
}

void ModelFileBrowser::refresh()
{
    auto& tree = fileBrowser.getTree();
    if (saveMode)
    {
        // Saving always targets the user folder, and its rows are not deletable there.
        tree.rowsDeletable = false;
        fileBrowser.setRootFolder (userFolder.getFullPathName(), wildcard);
        return;
    }
    const bool factory = factoryTab.isOn();
    // Only user models are deletable.
    tree.rowsDeletable = ! factory;
    fileBrowser.setRootFolder ((factory ? factoryFolder : userFolder).getFullPathName(), wildcard);
    // After re-rooting, the current model's path is opened again so the browser follows it.
    setCurrentModelPath (currentPath);
    fileBrowser.refresh();
}

void ModelFileBrowser::showFactoryModels (bool factory)
{
    factoryTab.setOn (factory);
    userTab.setOn (! factory);
    factoryTab.repaint();
    userTab.repaint();
    refresh();
}

void ModelFileBrowser::switchChanged (DMSwitchButton* changed, bool)
{
    // exactly one tab is on: clicking the one that is on leaves it on
    auto& other = changed == &factoryTab ? userTab : factoryTab;
    // Example: with factory on, clicking user turns user on, so factory is switched off. Clicking
    // factory while it is on turns it off, so it is switched back on.
    if (other.isOn())
        other.setOn (false);
    else
        changed->setOn (true);
    changed->repaint();
    other.repaint();
    refresh();
}

void ModelFileBrowser::setCurrentModelPath (const juce::String& path)
{
    currentPath = path;
    if (path.isNotEmpty())
        fileBrowser.openPath (path);
    if (saveMode)
    {
        const juce::File f (path);
        // The field shows the file's name only for an absolute path to an existing file. Any other
        // path, including an empty one, shows the default name, and save stays enabled while the
        // field is non-empty.
        const bool named = path.isNotEmpty() && juce::File::isAbsolutePath (path) && f.existsAsFile();
        nameField.setText (named ? DMDirectoryListComponent::nameOf (path) : juce::String (unnamed), juce::dontSendNotification);
        saveButton.setButtonEnabled (nameField.getText().isNotEmpty());
    }
}

void ModelFileBrowser::fileClicked (const juce::String& path)
{
    const juce::File f (path);
    if (f.isDirectory())
    {
        // Clicking a folder selects no model; in load mode the browser reopens the current model's
        // path.
        if (! saveMode)
            setCurrentModelPath (currentPath);
        return;
    }
    // A second click on the same file reports nothing again.
    if (path == currentPath)
        return;
    currentPath = path;
    if (! saveMode)
    {
        if (delegate != nullptr)
            delegate->modelFileSelected (path, factoryTab.isOn() ? 0 : 1);
    }
    else if (f.existsAsFile())
    {
        // In save mode, clicking an existing file fills in its name and enables save.
        nameField.setText (DMDirectoryListComponent::nameOf (path), juce::dontSendNotification);
        saveButton.setButtonEnabled (true);
    }
}

void ModelFileBrowser::saveClicked()
{
    // the folder the user chose, or the one of the file chosen; a chosen folder's own column has
    // no selection yet, so the last column's selection alone would fall back to the root
    juce::File folder (fileBrowser.getRootFolder());
    const auto selected = fileBrowser.getChosenPath();
    if (selected.isNotEmpty())
    {
        const juce::File s (selected);
        folder = s.isDirectory() ? s : s.getParentDirectory();
    }
    // the name as typed: the page checks it and adds the extension
    if (delegate != nullptr)
        delegate->saveModelFile (folder.getFullPathName() + juce::File::getSeparatorString() + nameField.getText());
}

void ModelFileBrowser::textEditorTextChanged (juce::TextEditor&)
{
    // Keeps save enabled only while the name is non-empty.
    saveButton.setButtonEnabled (nameField.getText().isNotEmpty());
    saveButton.repaint();
}

void ModelFileBrowser::resized()
{
    const int w = getWidth(), h = getHeight();
    if (saveMode)
    {
        // Save mode leaves 64 px below the browser for the name row. The painted name panel spans
        // h − 56 to h − 16, and the 24 px field and button sit inside it at h − 48.
        fileBrowser.setBounds (16, 40, w - 32, h - 104);
        nameField.setBounds (66, h - 48, w - 160, 24);
        saveButton.setBounds (w - 88, h - 48, 64, 24);
    }
    else
    {
        factoryTab.setBounds (134, 8, 82, 24);
        userTab.setBounds (222, 8, 64, 24);
        fileBrowser.setBounds (16, 40, w - 32, h - 56);
    }
    MarlunePopup::resized();
    // The close button is placed after the base layout, so this position is the one that holds.
    getCloseButton().setBounds (w - 35, 8, 24, 24);
}

void ModelFileBrowser::paintBackground (juce::Graphics& g, float w, float h)
{
    // The 40 px title bar meets the browser's top edge at y 40 in both modes.
    DMPopupView::paintBackground (g, w, h);
    g.setColour (titleBar);
    g.fillRect (0.0f, 0.0f, w, 40.0f);
    const auto draw = [&g] (const juce::Image& picture, juce::Rectangle<float> area) {
        if (picture.isValid())
            g.drawImage (picture, area);
    };
    if (saveMode)
    {
        g.setColour (panel);
        g.fillRect (16.0f, 40.0f, w - 32.0f, h - 104.0f);
        g.setColour (namePanel);
        g.fillRect (16.0f, h - 56.0f, w - 32.0f, 40.0f);
        draw (saveTitle, { 16.0f, 14.0f, 91.0f, 13.0f });
        draw (nameLabel, { 27.0f, h - 40.0f, 28.0f, 8.0f });
    }
    else
    {
        g.setColour (panel);
        g.fillRect (16.0f, 40.0f, w - 32.0f, h - 56.0f);
        draw (loadTitle, { 16.0f, 14.0f, 90.0f, 13.0f });
    }
}
