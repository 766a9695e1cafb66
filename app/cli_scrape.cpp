#include "app/cli_commands.h"

#include <cstdio>

namespace kivo::cli {

int Listing(const Args&) {
    std::fprintf(stderr, "kivo-cli: listing is not built yet\n");
    return 1;
}

int Watch(const Args&) {
    std::fprintf(stderr, "kivo-cli: watch is not built yet\n");
    return 1;
}

int Search(const Args&) {
    std::fprintf(stderr, "kivo-cli: search is not built yet\n");
    return 1;
}

} // namespace kivo::cli
