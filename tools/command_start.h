#pragma once
// Turning the words of a command template into a program and its arguments, and starting it
// on a process, with what was tried and why it failed when it did.

#include "tools/command_line.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QProcess;

namespace kivo {

// What a player or downloader start that failed tried, for the window's message.
struct StartFailure {
    std::string command; // the words it tried, as a command line
    std::string error;   // why, e.g. "program not found"
};

struct PreparedCommand {
    QString program; // resolved path
    QStringList arguments;
    std::string text; // the words as a command line, for messages
};

// The words as one line for messages: a word that holds a blank, a quote or nothing is
// quoted so the line splits back into the same words.
std::string CommandText(const std::vector<std::string>& words);

// Finds the program of the first word; nullopt (with failure filled, when given) when the
// words are empty or the program is not found.
std::optional<PreparedCommand> PrepareWords(const std::vector<std::string>& words,
                                            StartFailure* failure = nullptr);

// The values of a start from the beginning, in the quality Prefs sets; sound only when Prefs
// or the caller says so.
PlayValues CurrentPlayValues(bool sound_only = false);

// Splits the template, puts the start, the format and the URLs in and finds the program.
std::optional<PreparedCommand> PrepareCommand(const std::string& command_template,
                                              const std::vector<std::string>& urls,
                                              const PlayValues& values,
                                              StartFailure* failure = nullptr);
// The same with CurrentPlayValues().
std::optional<PreparedCommand> PrepareCommand(const std::string& command_template,
                                              const std::vector<std::string>& urls,
                                              StartFailure* failure = nullptr);

// Starts the command on proc without waiting for it to end; false (with failure filled) when
// the process could not be started.
bool StartPrepared(QProcess& proc, const PreparedCommand& command, StartFailure* failure,
                   QIODevice::OpenMode mode = QIODevice::ReadWrite);

} // namespace kivo
