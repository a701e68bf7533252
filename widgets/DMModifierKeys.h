#pragma once

/** The modifier keys held at this moment, read from the keyboard itself rather than from the last
    mouse or key event: a toolbar polled by a timer must see a key pressed while the pointer is over
    another window. The command key is Ctrl on Windows and Linux; the option key is Alt. */
struct DMModifierKeys
{
    bool command = false;
    bool shift = false;
    bool option = false;

    /** Reads the keyboard now (on Windows its asynchronous key state). Message thread. */
    static DMModifierKeys now();

    /** Lets tests stand in for the keyboard; nullptr gives the keyboard back. */
    using Source = DMModifierKeys (*)();
    static void setSourceForTesting (Source source);
};
