// The `redline` program.

#include "platform/app/app.h"

int main(int argc, char** argv) {
    redline::AppOptions options;
    if (auto exit = redline::ParseCommandLine(argc, argv, options)) return *exit;
    return redline::RunApp(options);
}
