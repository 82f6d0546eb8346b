// The headless game host: hands the command line to RunHost with the process's
// standard output and error.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "HostMain.h"

int main(int argc, char** argv)
{
    auto writer = [](std::FILE* stream)
    {
        return [stream](std::string_view text)
        {
            std::fwrite(text.data(), 1, text.size(), stream);
            std::fflush(stream);
        };
    };
    Ravik::Host::HostConsole console{writer(stdout), writer(stderr), isatty(fileno(stdout)) != 0};
    return Ravik::Host::RunHost(std::vector<std::string>(argv + 1, argv + argc), console);
}
