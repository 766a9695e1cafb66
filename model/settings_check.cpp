/*
 * Runs one small check per setting and gathers the complaints into a list. A check answers with
 * its reason, and an empty string means no complaint, so a new check must find words for every
 * refusal. They judge the text and numbers alone and look at neither the disk nor the PATH.
 */
#include "model/settings_check.h"

#include "model/play_format.h"

#include <algorithm>
#include <string_view>

namespace kivo {

namespace {

constexpr std::string_view kUrl = "{URL}";
constexpr std::string_view kTarget = "{TARGET}";

// True for empty text as well, since all_of holds when there is nothing to test.
bool Blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

bool Has(std::string_view text, std::string_view placeholder) {
    return text.find(placeholder) != std::string_view::npos;
}

std::string TmpProblem(std::string_view tmp) {
    // Must come before front(), which is undefined on an empty view.
    if (Blank(tmp))
        return "not set";
    // Players and downloads change the current folder, so a relative one would wander.
    if (tmp.front() != '/')
        return "needs a full path, starting with /";
    return {};
}

std::string TemplateProblem(std::string_view command) {
    if (Blank(command) || Has(command, kUrl))
        return {};
    return "has no {URL}";
}

// The page downloader starts the text before the first blank as it is, without a PATH search,
// and reads the page from the file {TARGET} names.
std::string PageDownloaderProblem(std::string_view edl) {
    if (Blank(edl))
        return "not set";
    const std::size_t blank = edl.find(' ');
    // Without a blank the whole text is the program and rest is empty, so "/usr/bin/wget" alone is
    // told it has no {URL}.
    const std::string_view program = edl.substr(0, blank);
    const std::string_view rest = blank == std::string_view::npos ? "" : edl.substr(blank + 1);
    // A leading blank makes program empty, so " /usr/bin/wget {URL}" is refused here.
    if (program.empty() || program.front() != '/')
        return "needs the program's full path first";
    if (!Has(rest, kUrl))
        return "has no {URL}";
    if (!Has(rest, kTarget))
        return "has no {TARGET}";
    return {};
}

std::string QualityProblem(int quality) {
    // 0 passes without a look at the table of limits.
    if (quality == 0 || std::ranges::find(kQualityLimits, quality) != kQualityLimits.end())
        return {};
    return "not one of the limits offered";
}

} // namespace

std::vector<SettingsProblem> SettingsProblems(const SettingsValues& values) {
    // The order of these rows is the order of the result. An empty reason stands in for the page
    // downloader while its switch is off.
    const std::pair<SettingsField, std::string> found[] = {
        {SettingsField::Tmp, TmpProblem(values.tmp)},
        {SettingsField::Cmd, TemplateProblem(values.cmd)},
        {SettingsField::Ydl, TemplateProblem(values.ydl)},
        {SettingsField::Edl,
         values.use_ext_downloader ? PageDownloaderProblem(values.edl) : std::string()},
        {SettingsField::Quality, QualityProblem(values.quality)},
    };
    std::vector<SettingsProblem> problems;
    for (const auto& [field, reason] : found)
        if (!reason.empty())
            problems.push_back({field, reason});
    return problems;
}

} // namespace kivo
