#pragma once
// How the player plays, as Prefs sets it: a limit on the picture's lines, or sound only. It
// reaches the player and downloader templates as {FORMAT}, a yt-dlp format string.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// The limits Prefs offers; 0 is none (the best there is).
inline constexpr std::array<int, 6> kQualityLimits = {2160, 1440, 1080, 720, 480, 360};

// "best" or one of kQualityLimits as digits; nullopt for anything else.
std::optional<int> ParseQuality(std::string_view text);
// The text ParseQuality reads back.
std::string QualityText(int max_height);

// "bestaudio/best" for sound only; "bestvideo[height<=?720]+bestaudio/best[height<=?720]" for
// a limit; "bestvideo+bestaudio/best" without one. A limit not in kQualityLimits counts as
// none.
std::string YtdlFormat(int max_height, bool sound_only);

} // namespace kivo
