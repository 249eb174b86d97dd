#include <cstdio>
#include <cstring>

#include "common/MachineFacts.h"

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0)) {
        std::printf("riroridi %s\n", rr::getVersion().c_str());
        return 0;
    }
    return 0;
}
