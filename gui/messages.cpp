#include "gui/messages.h"

#include "model/tab_state.h"
#include "tools/command_start.h"
#include "tools/player.h"

#include <QStringList>

namespace kivo {

namespace {

const char* const kWhereToSet = "in Prefs (the \"?\" button).";

// How many of a player's last error lines a message shows.
constexpr int kErrorLines = 12;

QString LastLines(const std::string& text, int count) {
    QStringList lines = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                            .split('\n', Qt::SkipEmptyParts);
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join('\n');
}

} // namespace

QString StartFailureMessage(const char* fixed, const StartFailure& failure, const char* setting) {
    QString text = QString::fromUtf8(fixed) + "\n\n";
    if (!failure.command.empty())
        text += "Command: " + QString::fromStdString(failure.command) + "\n";
    if (!failure.error.empty())
        text += "Problem: " + QString::fromStdString(failure.error) + "\n";
    return text + "Set the " + setting + " " + kWhereToSet;
}

QString PlayerFailureMessage(const PlayerFailure& failure) {
    QString text = "The player stopped with an error (" +
                   QString::fromStdString(EndReason(failure.end)) +
                   ").\n\nCommand: " + QString::fromStdString(failure.command);
    const QString output = LastLines(failure.error_output, kErrorLines);
    if (!output.isEmpty())
        text += "\n\nIt said:\n" + output;
    return text;
}

QString CacheProblemMessage(const std::string& folder, const std::string& problem) {
    return "Cannot write cache! The cache folder " + QString::fromStdString(folder) +
           " is refused: " + QString::fromStdString(problem) +
           ".\n\nPages are shown but not kept. Choose another folder (TMP) " + kWhereToSet;
}

QString NoTabHint() {
    return "No tab is open.\n\n"
           "Type a search and press Enter: it opens in a new tab (as \"+\" or Ctrl+T do).\n"
           "\"W\" opens a link to a video, a playlist or a channel.\n"
           "F1 lists every key and button.";
}

QString FailedPageNote(const TAB& tab) {
    QString text = "Failed to load.\n";
    text += tab.fail_reason.empty() ? QString("No reason was given.")
                                    : QString::fromStdString(tab.fail_reason);
    text += tab.is_video ? "\n\nPress \"R\" to try again."
                         : "\n\nChange the search and press Enter, or press \"R\" to try again.";
    return text;
}

} // namespace kivo
