// run_tool.cpp -- popen of a built tool with its error stream folded into the output
#include "tools/run_tool.h"

#include <cstdio>
#include <sys/wait.h>

namespace
{

// Inside single quotes the shell takes every character literally except the quote itself, so each
// one closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'. An empty
// text becomes '' and still counts as an argument.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

ToolRun RunTool(const std::string& tool, const std::vector<std::string>& arguments)
{
    return RunProgram(std::string(TAVRIN_BUILD_DIR) + "/" + tool, arguments);
}

ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string command = ShellQuoted(program);
    for (const std::string& argument : arguments)
        command += " " + ShellQuoted(argument);
    // Left unquoted so the shell acts on it as a redirection.
    command += " 2>&1";

    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, got);
    // Reading to end of file comes first, so the program can finish writing before its status is
    // collected.
    int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}
