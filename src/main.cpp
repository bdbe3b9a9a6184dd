// The `redline` program.

#include <string_view>

#include "platform/app/app.h"
#include "race/race_command.h"

// A first argument of `race` selects that command, which receives the arguments shifted so that
// `race` is its argv[0].
int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "race")
        return redline::RunRaceCommand(argc - 1, argv + 1);
    redline::AppOptions options;
    if (auto exit = redline::ParseCommandLine(argc, argv, options)) return *exit;
    return redline::RunApp(options);
}
