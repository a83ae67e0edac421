// scoped_env.h -- sets or removes an environment variable for one scope, then restores it
#pragma once

#include <cstdlib>
#include <string>

class ScopedEnv
{
public:
    // value null removes the variable for the scope.
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        const char* old = std::getenv(name);
        mHadValue = old != nullptr;
        if (old)
            mOldValue = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ~ScopedEnv()
    {
        if (mHadValue)
            setenv(mName.c_str(), mOldValue.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::string mOldValue;
    bool mHadValue = false;
};
