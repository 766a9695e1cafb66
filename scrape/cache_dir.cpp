#include "scrape/cache_dir.h"

#include "model/entities.h"
#include "model/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kivo {

namespace {

// lstat on "dir/" would follow a link, so look at the name without its trailing slashes.
std::string WithoutTrailingSlashes(const std::string& dir) {
    std::string path = dir;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool WriteAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Workers call this too, so not strerror.
std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

std::string DirectoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string CacheFolder(const std::string& dir) {
    // Cache files are named dir + name, so they live in the folder of dir's last "/".
    return DirectoryOf(dir);
}

std::string CacheDirProblem(const std::string& dir) {
    const std::string folder = DirectoryOf(dir);
    if (folder.empty())
        return "not set";
    struct stat info {};
    if (::lstat(WithoutTrailingSlashes(folder).c_str(), &info) != 0)
        return errno == ENOENT ? "missing" : ErrorText(errno);
    if (S_ISLNK(info.st_mode))
        return "a symbolic link";
    if (!S_ISDIR(info.st_mode))
        return "not a folder";
    if (info.st_uid != ::geteuid())
        return "not yours";
    if (info.st_mode & S_IWOTH)
        return "writable by others";
    return {};
}

bool CacheDirSafe(const std::string& dir) {
    return CacheDirProblem(dir).empty();
}

std::string PrepareCacheDirProblem(const std::string& dir) {
    if (dir.empty())
        return "not set";
    std::string name = WithoutTrailingSlashes(dir);
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0 && errno == ENOENT && ::mkdir(name.c_str(), 0700) != 0 &&
        errno != EEXIST)
        return "cannot be created (" + ErrorText(errno) + ")";
    if (std::string problem = CacheDirProblem(dir); !problem.empty())
        return problem;
    int fd = ::open((dir + ".test").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                    0600);
    if (fd < 0)
        return "cannot be written (" + ErrorText(errno) + ")";
    if (::close(fd) != 0)
        return "cannot be written (" + ErrorText(errno) + ")";
    return {};
}

bool PrepareCacheDir(const std::string& dir) {
    return PrepareCacheDirProblem(dir).empty();
}

std::optional<std::string> ReadCacheFile(const std::string& path) {
    return ReadRegularFile(path, false);
}

bool WriteCacheFile(const std::string& path, const std::string& content) {
    std::string temp = DirectoryOf(path) + ".part-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = WriteAll(fd, content);
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

std::optional<std::string> FileCachePath(const std::string& dir, const std::string& name) {
    std::string decoded = DecodeEntities(name);
    // A NUL would cut the path short and name a different file.
    if (decoded.empty() || decoded == "." || decoded == ".." ||
        decoded.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return std::nullopt;
    return dir + decoded;
}

} // namespace kivo
