// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line of tabulari-cli: a command, its arguments and its options.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tabulari::cli {

// A command line that does not fit the contract (exit status 2).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    std::string command;
    std::vector<std::string> arguments;
    // "--method" and the like, by their name without dashes.
    std::map<std::string, std::string> options;
    // Options without a value ("--lossy"), by their name without dashes.
    std::set<std::string> flags;
};

struct CommandShape {
    std::string name;
    std::size_t minArguments;
    std::size_t maxArguments;
    std::vector<std::string> options;
    std::vector<std::string> requiredOptions;
    // Options that take no value.
    std::vector<std::string> flags = {};
};

// Splits the command line; options may stand anywhere before "--", after which everything is an argument.
// "--folder" belongs to every command.
CommandLine ParseCommandLine(const std::vector<std::string>& words, const std::vector<CommandShape>& shapes);

} // namespace tabulari::cli
