#pragma once
// The cache directory on disk: when it may be used, and reading and writing its files
// without following links that someone else could have planted there.

#include <optional>
#include <string>

namespace kivo {

// The folder that holds the files named dir + name: dir itself when it ends with "/", else
// the folder above.
std::string CacheFolder(const std::string& dir);

// Why that folder may not be used, in a few words ("not yours", "writable by others", "a
// symbolic link", "not a folder", "missing", "not set"); empty when it is a real directory
// (not a link), ours, and not writable by everyone.
std::string CacheDirProblem(const std::string& dir);
bool CacheDirSafe(const std::string& dir);

// Creates the directory (one level, mode 0700) when missing, then checks that it is safe
// and that dir + ".test" can be created. Returns why not, empty when it is ready.
std::string PrepareCacheDirProblem(const std::string& dir);
bool PrepareCacheDir(const std::string& dir);

// Whole content of a regular file; nullopt when missing, a link, a FIFO, a device, a
// directory or unreadable. Never waits for a writer.
std::optional<std::string> ReadCacheFile(const std::string& path);

// Writes to a temporary file beside path and renames it into place, so a reader never
// sees half a file.
bool WriteCacheFile(const std::string& path, const std::string& content);

// Cache path for a file name taken from a page: dir + the decoded name, or nullopt when the
// decoded name would not name a file directly inside the directory.
std::optional<std::string> FileCachePath(const std::string& dir, const std::string& name);

} // namespace kivo
