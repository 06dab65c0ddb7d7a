// Entry of every test program without a set-up of its own.
#include "test_environment.h"

int main(int argc, char **argv)
{
    return glyphor::test::runTests(argc, argv);
}
