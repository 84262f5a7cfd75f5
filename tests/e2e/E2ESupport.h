// Helpers of the end-to-end tests: running the real lanternfall program on a fixture
// game, reading what it printed, its exit status and the PNG frames it wrote.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

struct HostRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

inline std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

inline std::string workPath(const std::string& name)
{
    mkdir(E2E_WORK_DIR, 0755);
    return std::string(E2E_WORK_DIR) + "/" + name;
}

// Runs a shell command line with its stderr joined to its stdout.
inline HostRun runCommand(const std::string& commandLine)
{
    const std::string command = commandLine + " 2>&1";
    HostRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The program as a shell command with its writable folder set; `prefix` goes before it
// (an environment or a wrapper such as xvfb-run).
inline std::string hostCommand(const std::vector<std::string>& args, const std::string& prefix = "")
{
    std::string command =
        "LANTERNFALL_WRITABLE_PATH=" + quoted(workPath("writable/")) + " " + prefix + " " + quoted(LANTERNFALL_PROGRAM);
    for (const std::string& arg : args)
        command += " " + quoted(arg);
    return command;
}

inline HostRun runHost(const std::vector<std::string>& args, const std::string& prefix = "")
{
    return runCommand(hostCommand(args, prefix));
}

inline bool hasLine(const HostRun& run, const std::string& line)
{
    return ("\n" + run.output).find("\n" + line + "\n") != std::string::npos;
}

inline bool contains(const HostRun& run, const std::string& part)
{
    return run.output.find(part) != std::string::npos;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    bool lit(int x, int y) const
    {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return p[0] + p[1] + p[2] > 60;
    }
};

inline bool readPNG(const std::string& path, Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

inline std::string fixture(const char* name)
{
    return std::string(E2E_SOURCE_FIXTURES) + "/" + name;
}
