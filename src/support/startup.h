// The support library's process-wide settings and its key watcher, held for the program's run. Created
// once after the application object and before the program's windows.
#pragma once

#include <memory>

namespace tabulari {

class HintPause;
class KeyState;
class tFotoAutor;

// How long a control's hint stays shown, in milliseconds.
constexpr int kHintPause = 1000000;

class SupportLibrary
{
public:
    SupportLibrary();
    ~SupportLibrary();
    SupportLibrary(const SupportLibrary&) = delete;
    SupportLibrary& operator=(const SupportLibrary&) = delete;

    tFotoAutor& KeyWatcher() { return *keyWatcher_; }
    const KeyState& Keys() const { return *keys_; }

private:
    std::unique_ptr<HintPause> hintPause_;
    std::unique_ptr<KeyState> keys_;
    std::unique_ptr<tFotoAutor> keyWatcher_;
};

} // namespace tabulari
