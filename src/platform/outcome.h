// What an operation on the disk came to: done, or not done and why.
#pragma once

#include <utility>

#include "text/text.h"

namespace tabulari {

// True when done. The reason is a few English words (Windows-1251 paths inside), as tabulari-cli prints
// it after the file's path; the windows keep their own texts, which name the file.
class Outcome
{
public:
    static Outcome Done() { return Outcome(); }
    static Outcome Failed(Text reason) { return Outcome(std::move(reason)); }

    explicit operator bool() const { return done_; }
    // Why it was not done; empty when it was.
    const Text& Reason() const { return reason_; }

private:
    Outcome() = default;
    explicit Outcome(Text reason) : done_(false), reason_(std::move(reason)) {}

    bool done_ = true;
    Text reason_;
};

} // namespace tabulari
