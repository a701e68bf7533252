#pragma once

#include "modeleditor/InfoView.h"
#include "widgets/DMButton.h"
#include "widgets/DMListItem.h"
#include "widgets/DMPopupView.h"
#include "widgets/DMSwitchButton.h"

#include <memory>
#include <vector>

namespace Marlune { struct Bucket; }
class DMAssetArchive;

/** The import-mode chooser shown after an analysis: six modes in a list, a help panel beside the
    chosen one (on the page, outside the chooser), OK and Cancel. The rows are list items over the
    chooser's own dark panel. */
class AudiofileImporter : public DMPopupView,
                          public DMListItem::Delegate,
                          public DMSwitchButton::Delegate
{
public:
    static constexpr int numModes = 6;
    /** The delegate's mode for Cancel. */
    static constexpr int cancelMode = 6;
    static const char* const modeNames[numModes];
    static const char* const helpTexts[numModes];

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void importWaves (int mode, Marlune::Bucket* bucket) = 0;
    };

    explicit AudiofileImporter (DMAssetArchive* assets);
    ~AudiofileImporter() override;

    void setAnalysedBucket (Marlune::Bucket* b) noexcept { analysedBucket = b; }
    void setDelegate (Delegate* d) noexcept { delegate = d; }
    /** Shows the help of the chosen mode beside its row, or hides it when the info switch is off. */
    void updateInfo();

    int getSelectedMode() const;
    void selectMode (int mode);
    InfoView& getInfoView() noexcept { return infoView; }
    DMListItem& getModeItem (int mode) noexcept { return *modeItems[(size_t) mode]; }
    DMButton& getOkButton() noexcept { return okButton; }
    DMButton& getCancelButton() noexcept { return cancelButton; }
    DMSwitchButton& getInfoSwitch() noexcept { return infoSwitch; }

    void close() override;
    void resized() override;
    void paintBackground (juce::Graphics&, float width, float height) override;
    void plateClicked (DMPlateView*) override {}

    void listItemClicked (DMListItem*) override;
    void switchChanged (DMSwitchButton*, bool) override;

private:
    void choose (int mode);

    InfoView infoView;
    juce::Image titleImage;
    Marlune::Bucket* analysedBucket = nullptr;
    std::vector<std::unique_ptr<DMListItem>> modeItems;
    DMButton okButton, cancelButton;
    DMSwitchButton infoSwitch;
    Delegate* delegate = nullptr;

    JUCE_DECLARE_NON_COPYABLE (AudiofileImporter)
};
