#pragma once
// What the cache directory holds: its size as shown in the Prefs window, and emptying it.
// Only files directly inside the directory count; subdirectories are never entered.

#include <optional>
#include <string>

namespace kivo {

// The cache directory as saved: ends with "/", and an empty one becomes "/".
std::string WithTrailingSlash(std::string dir);

// "0 B", "1.5 KiB", "976.5625 KiB": divided by 1024 while above 1024, then the shortest
// decimal form of the 32-bit value.
std::string CacheSizeText(float bytes);

// Sum of the sizes of the files in dir, in a 32-bit float; a missing directory holds 0 bytes.
// nullopt when the directory cannot be listed or a size cannot be read.
std::optional<float> CacheDirBytes(const std::string& dir);

// CacheSizeText of CacheDirBytes, or "Failed to determine.".
std::string CacheDirSizeText(const std::string& dir);

// Deletes the files of dir in listing order; false at the first that cannot be listed or
// deleted (those deleted before stay deleted).
bool DeleteCacheFiles(const std::string& dir);

} // namespace kivo
