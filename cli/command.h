// What every CLI command file offers: one registration function with one signature, and the typed error
// a command throws to end with a message for the user and an exit code.
#pragma once

#include <CLI/CLI.hpp>

#include <stdexcept>
#include <string>

namespace horalux::cli {

// Ends a command: `message` goes to stderr, `exitCode` becomes the process exit code.
class CommandError : public std::runtime_error {
  public:
    CommandError(std::string message, int exitCode = 1)
        : std::runtime_error(std::move(message)), m_exitCode(exitCode) {}
    int exitCode() const { return m_exitCode; }

  private:
    int m_exitCode;
};

// Adds one command (with its subcommands) to the application. Callbacks run inside main's error handler.
using RegisterCommand = void (*)(CLI::App& app);

// All commands, in the order `horalux --help` lists them (commands.cpp).
void registerAllCommands(CLI::App& app);

}  // namespace horalux::cli
