/*
 * Tests how parameter widgets are refreshed. updateTree walks a component tree and takes each
 * bound widget's value from its delegate, and updateFromDelegate notifies only when asked and when
 * the value changed. A radio group is refreshed as one widget. The tests also check an empty
 * delegate's defaults and how DMGenericParameter maps values onto its slider.
 */
#include "tests/support/FakeParameterDelegate.h"
#include "widgets/DMGenericParameter.h"
#include "widgets/DMParameterComponent.h"
#include "widgets/DMRadioButtons.h"

#include <gtest/gtest.h>

namespace
{
/** Counts the one-argument `setValue`, the path every refresh takes. */
class CountingParameter : public DMParameterComponent
{
public:
    using DMParameterComponent::setValue;
    // Counts the call and still forwards it, so the stored value stays right.
    void setValue (float v) override
    {
        ++setCount;
        DMParameterComponent::setValue (v);
    }
    int setCount = 0;
};

// Builds a root holding a group of three widgets and an outer widget that holds an inner one. The
// hidden widget is added invisibly, and unbound never gets a parameter index.
struct Tree
{
    Tree (DMParameterDelegate& d)
    {
        root.addAndMakeVisible (group);
        group.addChildComponent (hidden); // invisible widgets are refreshed too
        group.addAndMakeVisible (bound);
        group.addAndMakeVisible (unbound);
        root.addAndMakeVisible (outer);
        outer.addAndMakeVisible (inner);

        for (auto* p : { &hidden, &bound, &unbound, &outer, &inner })
            p->setDelegate (&d);
        hidden.setParameterIndex (1);
        bound.setParameterIndex (2);
        outer.setParameterIndex (3);
        inner.setParameterIndex (4);
    }

    juce::Component root, group;
    CountingParameter hidden, bound, unbound, outer, inner;
};
} // namespace

TEST (DMParameterComponent, UpdateTreeRefreshesBoundWidgetsOnceAndQuietly)
{
    FakeParameterDelegate d;
    d.values = { { 1, 0.25f }, { 2, 0.5f }, { 3, 0.75f }, { 4, 0.9f } };
    Tree t (d);

    // inner is not reached because its parent outer is itself a parameter widget. unbound's index,
    // -1, is never asked for.
    DMParameterComponent::updateTree (t.root);
    EXPECT_FLOAT_EQ (t.hidden.getValue(), 0.25f);
    EXPECT_FLOAT_EQ (t.bound.getValue(), 0.5f);
    EXPECT_FLOAT_EQ (t.outer.getValue(), 0.75f);
    EXPECT_EQ (t.inner.setCount, 0) << "a parameter widget's children are not visited";
    EXPECT_EQ (d.valueRequests.count (-1), 0u) << "an unbound widget is never asked";
    EXPECT_EQ (d.valueRequests.count (4), 0u);
    EXPECT_TRUE (d.calls.empty()) << "a refresh reports nothing back";

    // a second refresh with unchanged values sets nothing
    DMParameterComponent::updateTree (t.root);
    // Each of the three bound widgets was set once by the first pass, so the second pass set
    // nothing.
    EXPECT_EQ (t.hidden.setCount + t.bound.setCount + t.outer.setCount, 3);
    EXPECT_TRUE (d.calls.empty());
}

TEST (DMParameterComponent, UpdateFromDelegateNotifiesOnlyWhenAskedAndSkipsMissingDelegate)
{
    FakeParameterDelegate d;
    d.values[7] = 0.3f;
    CountingParameter p;
    p.setParameterIndex (7);
    // Without a delegate there is nothing to ask, so it returns false.
    EXPECT_FALSE (p.updateFromDelegate (true)) << "no delegate: nothing to ask";

    juce::Component root;
    root.addAndMakeVisible (p);
    // A widget with an index but no delegate is skipped by the walk.
    DMParameterComponent::updateTree (root); // bound but without delegate: skipped, no crash
    EXPECT_EQ (p.setCount, 0);

    p.setDelegate (&d);
    EXPECT_TRUE (p.updateFromDelegate (true));
    ASSERT_EQ (d.kinds(), std::vector<std::string> ({ "changed" }));
    EXPECT_FLOAT_EQ (d.calls[0].value, 0.3f);
    // The value is unchanged, so it returns false and reports nothing more.
    EXPECT_FALSE (p.updateFromDelegate (true));
    EXPECT_EQ (d.calls.size(), 1u);
}

TEST (DMParameterComponent, RadioGroupIsRefreshedAsOneWidget)
{
    FakeParameterDelegate d;
    d.values[9] = 1.0f;
    juce::Component root;
    DMRadioButtons radio;
    radio.setup (9, &d, false, nullptr);
    for (int i = 0; i < 3; ++i)
        radio.addButton ({}, {}, {}, 10, 10, 0);
    root.addAndMakeVisible (radio);

    DMParameterComponent::updateTree (root);
    // The delegate value 1.0 selects the last of the three buttons. The group is asked for its
    // value once, not once per button.
    EXPECT_EQ (radio.getSelectedIndex(), 2);
    EXPECT_EQ (d.valueRequests[9], 1);
}

TEST (DMParameterDelegate, DefaultsOfAnEmptyDelegate)
{
    DMParameterDelegate d;
    // A bare delegate returns fixed placeholder text and names, with zero for both values.
    EXPECT_EQ (d.getParameterValueText (3), "strVal");
    EXPECT_EQ (d.getParameterName (42), "PAR42");
    EXPECT_EQ (d.getDefaultValue (3), 0.0f);
    EXPECT_EQ (d.getParameterValue (3), 0.0f);
}

TEST (DMGenericParameter, MapsValueOntoSliderRangeAndBack)
{
    FakeParameterDelegate d;
    DMGenericParameter g;
    // On a range of -10 to 10, the value 0.75 maps to -10 + 0.75 × 20 = 5.
    g.setup (5, &d, -10.0, 10.0);
    g.setValue (0.75f);
    EXPECT_DOUBLE_EQ (g.getSlider().getValue(), 5.0);

    d.clear();
    // Moving the slider to -5 maps back to (−5 + 10) / 20 = 0.25 and reports "changed".
    g.getSlider().setValue (-5.0, juce::sendNotificationSync);
    ASSERT_FALSE (d.calls.empty());
    EXPECT_EQ (d.calls.back().kind, "changed");
    EXPECT_FLOAT_EQ (d.calls.back().value, 0.25f);
    EXPECT_FLOAT_EQ (g.getValue(), 0.25f);

    DMGenericParameter flat;
    // With min equal to max the mapping still gives a finite value.
    flat.setup (1, &d, 2.0, 2.0); // zero-width range: no division by zero
    flat.getSlider().setValue (2.0, juce::sendNotificationSync);
    EXPECT_TRUE (std::isfinite (flat.getValue()));
}
