#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("kivo-cli %s\n", KIVO_VERSION);
        return 0;
    }
    std::fprintf(stderr, "usage: kivo-cli COMMAND ...\n");
    return 2;
}
