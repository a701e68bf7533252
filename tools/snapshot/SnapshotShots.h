#pragma once

class SnapshotScene;

/** One picture of the editor: its file name (without ".png"), what it shows, and what is done to a
    freshly opened scene before it is taken. New pop-ups and pages add a row to the table. */
struct SnapshotShot
{
    const char* name;
    const char* description;
    void (*prepare) (SnapshotScene&);
};

const SnapshotShot* getSnapshotShots (int& count);
