// run_tool.h -- running a built content tool from a test and collecting what it printed
#pragma once

#include <string>
#include <vector>

struct ToolRun
{
    int exitCode = -1;   // -1 when the tool did not exit normally
    std::string output;  // standard output and standard error together
};

// Runs TAVRIN_BUILD_DIR/<tool> with the arguments and waits for it.
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& arguments);
// Runs a program by path, or by name from PATH, with the arguments and waits for it.
ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments);
