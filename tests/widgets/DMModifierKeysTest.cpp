#include "widgets/DMModifierKeys.h"

#include <gtest/gtest.h>

namespace
{
DMModifierKeys commandAndShift()
{
    DMModifierKeys keys;
    keys.command = true;
    keys.shift = true;
    return keys;
}
} // namespace

// A test stands in for the keyboard and hands it back; with no keys pressed in a headless run the
// keyboard reports none held.
TEST (DMModifierKeys, TestSourceReplacesTheKeyboardUntilReset)
{
    DMModifierKeys::setSourceForTesting (commandAndShift);
    const auto held = DMModifierKeys::now();
    EXPECT_TRUE (held.command);
    EXPECT_TRUE (held.shift);
    EXPECT_FALSE (held.option);

    DMModifierKeys::setSourceForTesting (nullptr);
    const auto keyboard = DMModifierKeys::now();
    EXPECT_FALSE (keyboard.command || keyboard.shift || keyboard.option);
}
