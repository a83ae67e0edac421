// fuzz_support.h -- what every fuzz target shares: a private folder for its input file, the
// game's working directory, and the game's window for readers that load pictures
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Makes the program's own folder the working directory, as the game does, so that "data/..."
// paths in inputs reach the built content. Call once from LLVMFuzzerInitialize.
void EnterProgramFolder();

// This process's private folder (created on first use, removed at exit).
const std::string& FuzzFolder();

// Writes the input bytes to name inside the private folder and returns the path; the same name
// is rewritten for every input, so the folder never grows. Checks the depth cap on it first (see
// CheckDepthCap).
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);

// Aborts (a finding) when the XML reader lets through bytes that TinyXML nests deeper than the
// cap: the cap must count depth as the parser sees the text, or a deeper file than any fuzzer
// input could hold would overflow the stack. Inputs are far too short to overflow it themselves.
void CheckDepthCap(const uint8_t* data, size_t size);

// Opens the render system and the game's window (320 x 176 in 1010 x 578) on the display of the
// environment; exits the process when that fails, since no input could then be read at all.
void OpenWindow();

// Called once per input by readers that fetch pictures: every so many inputs the render system
// is rebuilt, so the image cache, which remembers every path it was asked for, stays bounded.
void CountInputForWindow();
