#pragma once

namespace Marlune { struct Bucket; }

/** How the bucket views ask for audition playback; the model editor page implements it. */
class MarluneUIPlayDelegate
{
public:
    virtual ~MarluneUIPlayDelegate() = default;
    /** Starts auditioning the bucket at a wave position (0..1 along its list). */
    virtual void startPlaying (Marlune::Bucket* bucket, float position) = 0;
    /** Moves the audition position; the bucket is the one being auditioned. */
    virtual void setPlayPosition (Marlune::Bucket* bucket, float position) = 0;
    virtual void stopPlaying() = 0;
};
