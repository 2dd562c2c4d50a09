// chattydriver LINES [LINE_LENGTH]: prints LINES numbered lines, every third
// to standard error, then waits until standard input closes and exits 0.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    const long lines = argc > 1 ? std::atol(argv[1]) : 3;
    const long length = argc > 2 ? std::atol(argv[2]) : 0;
    const std::string pad(length > 0 ? size_t(length) : 0, 'x');
    for (long i = 1; i <= lines; ++i) {
        std::FILE *out = i % 3 == 0 ? stderr : stdout;
        std::fprintf(out, "%s %ld%s\n", i % 3 == 0 ? "err" : "line", i, pad.c_str());
    }
    std::fflush(stdout);
    std::fflush(stderr);
    while (std::getchar() != EOF) {
    }
    return 0;
}
