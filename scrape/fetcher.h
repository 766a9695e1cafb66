#pragma once
// Files taken from pages (thumbnails), fetched through a page source into the cache directory
// under the names the pages give them.

#include "scrape/page_source.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// The address FetchFile fetches for address: a picture's address is kept as the page's
// markup writes it ("&amp;" for "&"), so its references are decoded.
std::string FileAddress(std::string_view address);

// The file at address, cached under name (both entity-decoded). A 404 without any transfer
// when either is empty or name would not name a file directly inside the cache directory.
// A transfer of the built-in client ends after the file time limit.
FetchResult FetchFile(const PageSource& source, const std::string& name, const std::string& address,
                      bool bypass_cache, const std::atomic<bool>* abort = nullptr);

struct FileRequest {
    std::string name;
    std::string address;
};

// FetchFile for each request, at most `parallel` transfers at a time over the shared
// connections; returns when every one has ended. abort stops them all.
void FetchFiles(const PageSource& source, const std::vector<FileRequest>& requests,
                bool bypass_cache, const std::atomic<bool>* abort = nullptr, int parallel = 6);

// Makes sure the cache directory of the current settings exists, is safe to use and can be
// written.
bool CacheDirReady();
// The same test; returns why it failed in a few words, empty when it passed.
std::string CacheDirTest();

} // namespace kivo
