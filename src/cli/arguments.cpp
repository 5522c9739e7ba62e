// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/arguments.h"

#include <algorithm>

namespace tabulari::cli {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The result refers into `shapes`, which must outlive it.
const CommandShape& ShapeOf(const std::string& command, const std::vector<CommandShape>& shapes)
{
    for (const CommandShape& shape : shapes) {
        if (shape.name == command)
            return shape;
    }
    throw UsageError(command.empty() ? "no command given" : "unknown command \"" + command + "\"");
}

} // namespace

// Works in two passes: the words are sorted into command, arguments, options and flags first, and
// checked against the command's shape afterwards, because options may come before the command.
CommandLine ParseCommandLine(const std::vector<std::string>& words, const std::vector<CommandShape>& shapes)
{
    CommandLine line;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> flags;
    // The command may still be unknown here, so a name counts as a flag if any command has it. A
    // name must therefore not be a flag of one command and a valued option of another.
    const auto isFlag = [&](const std::string& name) {
        return std::any_of(shapes.begin(), shapes.end(),
                           [&](const CommandShape& shape) { return Contains(shape.flags, name); });
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Only the first "--" is dropped; a later one is an ordinary word.
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && word.size() > 2 && word.starts_with("--") && isFlag(word.substr(2))) {
            flags.push_back(word.substr(2));
        } else if (!optionsEnded && word.size() > 2 && word.starts_with("--")) {
            if (i + 1 == words.size())
                throw UsageError(word + " needs a value");
            // The next word is the value whatever it looks like: "--method --lossy" sets method to
            // "--lossy".
            options.emplace_back(word.substr(2), words[++i]);
        } else if (line.command.empty()) {
            line.command = word;
        } else {
            line.arguments.push_back(word);
        }
    }
    const CommandShape& shape = ShapeOf(line.command, shapes);
    for (const auto& [name, value] : options) {
        // "folder" passes for every command without being listed in its shape.
        if (name != "folder" && !Contains(shape.options, name))
            throw UsageError(shape.name + " takes no --" + name);
        // emplace keeps the first value and reports false for a repeated name, so "--method 1
        // --method 2" is refused.
        if (!line.options.emplace(name, value).second)
            throw UsageError("--" + name + " is given twice");
    }
    for (const std::string& name : flags) {
        if (!Contains(shape.flags, name))
            throw UsageError(shape.name + " takes no --" + name);
        if (!line.flags.insert(name).second)
            throw UsageError("--" + name + " is given twice");
    }
    // A required option must also stand in the shape's options, or the check above refuses it when
    // given.
    for (const std::string& name : shape.requiredOptions) {
        if (!line.options.contains(name))
            throw UsageError(shape.name + " needs --" + name);
    }
    // The command itself isn't counted: "convert a b" has two arguments.
    if (line.arguments.size() < shape.minArguments)
        throw UsageError(shape.name + ": too few arguments");
    if (line.arguments.size() > shape.maxArguments)
        throw UsageError(shape.name + ": too many arguments");
    return line;
}

} // namespace tabulari::cli
