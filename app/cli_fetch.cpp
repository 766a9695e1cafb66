#include "app/cli_commands.h"

#include <cstdio>

namespace kivo::cli {

int Fetch(const Args&) {
    std::fprintf(stderr, "kivo-cli: fetch is not built yet\n");
    return 1;
}

int FetchFile(const Args&) {
    std::fprintf(stderr, "kivo-cli: fetch-file is not built yet\n");
    return 1;
}

} // namespace kivo::cli
