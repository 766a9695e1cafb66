#pragma once
// Reading a whole file that must be a regular one: a FIFO would block the reader until
// someone writes to it, and a device might never end.

#include <optional>
#include <string>

namespace kivo {

// The whole content; nullopt when the file cannot be opened or read, or is no regular file.
// With follow_links false a symbolic link is refused as well.
std::optional<std::string> ReadRegularFile(const std::string& path, bool follow_links = true);

} // namespace kivo
