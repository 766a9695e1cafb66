#pragma once
// The external page downloader: its command template taken apart, and running it.

#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct DownloaderCommand {
    std::string program; // text before the template's first blank
    std::vector<std::string> args;

    bool operator==(const DownloaderCommand&) const = default;
};

// Program = text before the first blank (empty when there is none); the rest splits at
// blanks, tabs and line feeds, a double-quoted section being one argument without its quotes.
// Every "{URL}", then every "{TARGET}", inside an argument is replaced by the value, unquoted.
DownloaderCommand BuildDownloaderCommand(std::string_view templ, std::string_view address,
                                         std::string_view target);

// Starts the program without a shell and without a PATH search, its standard streams on
// /dev/null, and waits for it. Its exit code; -1 when it could not be started or did not
// exit normally.
int RunAndWait(const DownloaderCommand& command);

} // namespace kivo
