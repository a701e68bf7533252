#pragma once

#include "widgets/DMParameterDelegate.h"

#include <map>
#include <string>
#include <vector>

/** A parameter delegate that records every report in order ("began 3", "changed 3 0.75",
    "ended 3", "entered 3", "exited 3") and answers from tables the test fills. */
class FakeParameterDelegate : public DMParameterDelegate
{
public:
    struct Call
    {
        /* One of "changed", "entered", "exited", "began" or "ended", as written by the overrides
           below. */
        std::string kind;
        DMParameterComponent* component = nullptr;
        int index = -1;
        /* Meaningful only for "changed"; every other kind records 0. */
        float value = 0.0f;
    };

    void parameterChanged (DMParameterComponent* c, int i, float v) override { calls.push_back ({ "changed", c, i, v }); }
    void parameterMouseEntered (DMParameterComponent* c, int i) override { calls.push_back ({ "entered", c, i, 0.0f }); }
    void parameterMouseExited (DMParameterComponent* c, int i) override { calls.push_back ({ "exited", c, i, 0.0f }); }
    void parameterGestureBegan (DMParameterComponent* c, int i) override { calls.push_back ({ "began", c, i, 0.0f }); }
    void parameterGestureEnded (DMParameterComponent* c, int i) override { calls.push_back ({ "ended", c, i, 0.0f }); }

    juce::String getParameterValueText (int i) override
    {
        const auto found = valueTexts.find (i);
        /* An index missing from valueTexts answers "strVal", not an empty string. */
        return found != valueTexts.end() ? found->second : juce::String ("strVal");
    }
    float getDefaultValue (int i) override
    {
        const auto found = defaults.find (i);
        return found != defaults.end() ? found->second : 0.0f;
    }
    float getParameterValue (int i) override
    {
        /* Counted before the lookup, so queries for indices without a value are counted too;
           operator[] starts a new index at zero. */
        ++valueRequests[i];
        const auto found = values.find (i);
        return found != values.end() ? found->second : 0.0f;
    }

    /** The kinds of the recorded calls, in order. */
    std::vector<std::string> kinds() const
    {
        std::vector<std::string> result;
        for (const auto& c : calls)
            result.push_back (c.kind);
        return result;
    }
    std::vector<float> changedValues() const
    {
        std::vector<float> result;
        for (const auto& c : calls)
            if (c.kind == "changed")
                result.push_back (c.value);
        return result;
    }
    /* values, defaults and valueTexts are kept. */
    void clear() { calls.clear(); valueRequests.clear(); }

    std::vector<Call> calls;
    std::map<int, float> values, defaults;
    std::map<int, juce::String> valueTexts;
    std::map<int, int> valueRequests;
};
