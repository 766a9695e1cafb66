#pragma once
// Which settings cannot work as entered, and why in a few words, so Prefs can refuse them
// beside their fields before anything is saved.

#include "model/settings.h"

#include <string>
#include <vector>

namespace kivo {

enum class SettingsField { Tmp, Cmd, Ydl, Edl, Quality };

struct SettingsProblem {
    SettingsField field;
    std::string reason;

    bool operator==(const SettingsProblem&) const = default;
};

// At most one problem per field, in the order of SettingsField. An empty player or downloader
// command is allowed: the button that needs it says where to set it. The page downloader is
// checked only while "Use ext. downloader" is on. Whether the cache folder can be made and
// written is a question for the disk, left to the caller.
std::vector<SettingsProblem> SettingsProblems(const SettingsValues& values);

} // namespace kivo
