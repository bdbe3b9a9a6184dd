// The `redline` program.

#include <iostream>
#include <string_view>

#include "platform/app/app.h"
#include "race/race_command.h"

int main(int argc, char** argv) {
    const std::vector<redline::CommandInfo> commands = {
        {"race", "Runs one race on a track and prints its results"},
    };
    // A first argument without a leading dash is taken as a command; options go on to the parser
    // below.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string_view command = argv[1];
        // Dropping the program name makes the command's own name its argv[0]: "redline race x"
        // arrives as two arguments.
        if (command == "race") return redline::RunRaceCommand(argc - 1, argv + 1);
        std::cerr << "redline: " << redline::UnknownCommandMessage(command, commands)
                  << "\nRun 'redline --help' for the commands and options.\n";
        return 2;
    }
    redline::AppOptions options;
    // A returned value ends the program with that exit code before the app starts.
    if (auto exit = redline::ParseCommandLine(argc, argv, options, commands)) return *exit;
    return redline::RunApp(options);
}
