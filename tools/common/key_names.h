// key_names.h -- the names of keys in replay scripts, and the keys a recording keeps
#pragma once

#include <string>
#include <vector>

// The SDL key symbol of a script key name ("left", "space", "ctrl", "r", ...); -1 when unknown.
int FindKeyByName(const std::string& name);
// The script name of a key symbol; empty when the key has none.
std::string KeyName(int key);
// Every key name a script may use, for messages.
std::string ListKeyNames();
// The keys the playing and menu screens read; a recording keeps these and no others, in the
// order a recorded line lists them.
const std::vector<int>& RecordedKeys();
