/*
 * Turns a command template into a program with arguments and runs it as a child process.
 * BuildDownloaderCommand splits the template first and fills in the placeholders afterwards, so an
 * address or target holding blanks or quotes stays within one argument. RunAndWait then hands the
 * list straight to the child.
 */
#include "scrape/downloader_command.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kivo {

namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Quotes only switch splitting off and on, and may open inside a word: a"b c"d gives the one
// argument ab cd. There is no escape for a quote, and an unclosed one runs to the end of the text.
std::vector<std::string> SplitArguments(std::string_view text) {
    std::vector<std::string> args;
    std::string current;
    bool in_word = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true; // "" on its own still is an (empty) argument
        } else if (!quoted && IsSeparator(c)) {
            if (in_word)
                args.push_back(std::move(current));
            // A moved-from string has no guaranteed content, so it is cleared before the next
            // word.
            current.clear();
            in_word = false;
        } else {
            current += c;
            in_word = true;
        }
    }
    if (in_word)
        args.push_back(std::move(current));
    return args;
}

// The placeholder must not be empty: an empty one matches at every position.
void ReplaceEvery(std::string& text, std::string_view placeholder, std::string_view value) {
    std::size_t pos = 0;
    while ((pos = text.find(placeholder, pos)) != std::string::npos) {
        text.replace(pos, placeholder.size(), value);
        pos += value.size(); // the inserted value is never searched again
    }
}

} // namespace

DownloaderCommand BuildDownloaderCommand(std::string_view templ, std::string_view address,
                                         std::string_view target) {
    DownloaderCommand command;
    // A template that starts with a blank leaves the program empty too, which RunAndWait answers
    // with -1.
    auto blank = templ.find(' ');
    if (blank == std::string_view::npos)
        return command;
    command.program = std::string(templ.substr(0, blank));
    command.args = SplitArguments(templ.substr(blank + 1));
    for (auto& arg : command.args) {
        ReplaceEvery(arg, "{URL}", address);
        ReplaceEvery(arg, "{TARGET}", target);
    }
    return command;
}

int RunAndWait(const DownloaderCommand& command) {
    if (command.program.empty())
        return -1;
    // The pointers borrow from command, which outlives the spawn; the list must end in a null
    // pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const auto& arg : command.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // Its output is not ours to show: keep it off our own streams.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    // posix_spawn, not posix_spawnp: the program is taken as the path it is.
    int error = posix_spawn(&pid, command.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int wait_status = 0;
    // A signal can interrupt the wait while the child still runs, so it is taken up again.
    while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

} // namespace kivo
