// scoped_unprivileged.h -- file permissions that apply to the test even when it runs as root
//
// Root writes into read-only folders and files anyway, so as root the effective user and group
// become an unprivileged one's for the scope (seteuid keeps root as the saved user, so the switch
// back works).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

class ScopedUnprivileged
{
public:
    static const uid_t UNPRIVILEGED_ID = 65534;  // "nobody" on Debian

    ScopedUnprivileged() : mSwitched(false), mActive(geteuid() != 0)
    {
        if (mActive)
            return;
        if (setegid(UNPRIVILEGED_ID) == 0 && seteuid(UNPRIVILEGED_ID) == 0)
            mSwitched = mActive = true;
        else
            setegid(0);
    }
    ~ScopedUnprivileged()
    {
        if (mSwitched)
        {
            EXPECT_EQ(0, seteuid(0));
            EXPECT_EQ(0, setegid(0));
        }
    }
    ScopedUnprivileged(const ScopedUnprivileged&) = delete;
    ScopedUnprivileged& operator=(const ScopedUnprivileged&) = delete;
    // False when the switch was refused: permissions may not apply then.
    bool IsActive() const { return mActive; }

private:
    bool mSwitched;
    bool mActive;
};
