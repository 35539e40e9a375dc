/*
 * Hands the command line to bh::RunApp and returns its result.
 */
#include "app/app.h"

int main(int argc, char** argv) {
    return bh::RunApp(argc, argv);
}
