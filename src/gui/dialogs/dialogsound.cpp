// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/dialogsound.h"

#include <optional>

#include <QFile>

#include "core/text/cp1251.h"
#include "platform/filereading.h"
#include "platform/nativepath.h"
#include "platform/program.h"

#ifdef TABULARI_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace tabulari {
namespace {

#ifdef TABULARI_HAVE_CANBERRA
// The wave file where a drive holds it: the platform's own sound files on a Windows disk.
std::optional<QString> WaveFilePath(const Text& waveFile)
{
    const Text resolved = ResolvePath(waveFile);
    // Without a resolved, existing file there is no path, and Play goes on to the event sound.
    if (resolved.empty() || !FileFound(resolved)) {
        return std::nullopt;
    }
    return NativePath(resolved);
}

ca_context* SoundContext()
{
    // Runs once, at the first sound. A failure is remembered as null, so later sounds stay silent
    // without another attempt; a created context is kept until the program ends.
    static ca_context* const context = [] {
        ca_context* created = nullptr;
        if (ca_context_create(&created) != CA_SUCCESS) {
            return static_cast<ca_context*>(nullptr);
        }
        ca_context_change_props(created, CA_PROP_APPLICATION_NAME, "Tabulari", nullptr);
        return created;
    }();
    return context;
}

bool Play(unsigned id, const MessageSound& sound)
{
    ca_context* context = SoundContext();
    if (context == nullptr) {
        return false;
    }
    // The wave file has priority. The event sound is used when the file is absent or cannot be
    // started.
    if (const std::optional<QString> file = WaveFilePath(sound.waveFile)) {
        // Kept in a variable so that the pointer passed below stays valid during the call.
        const QByteArray name = QFile::encodeName(*file);
        if (ca_context_play(context, id, CA_PROP_MEDIA_FILENAME, name.constData(), nullptr) == CA_SUCCESS) {
            return true;
        }
    }
    // The closing nullptr marks the end of the property list.
    return ca_context_play(context, id, CA_PROP_EVENT_ID, sound.eventId, nullptr) == CA_SUCCESS;
}
#endif

} // namespace

MessageSound SoundOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return {"dialog-error", FromUtf8("?:\\WINDOWS\\Media\\Windows XP - критическая ошибка.wav")};
    case MessageKind::Warning:
        return {"dialog-warning", FromUtf8("?:\\WINDOWS\\Media\\Windows XP - ошибка.wav")};
    case MessageKind::Information:
        return {"dialog-information", "?:\\WINDOWS\\Media\\notify.wav"};
    case MessageKind::Question:
        return {"window-question", FromUtf8("?:\\WINDOWS\\Media\\Windows XP - восклицание.wav")};
    }
    return {};
}

DialogSound::DialogSound(const MessageSound& sound)
{
#ifdef TABULARI_HAVE_CANBERRA
    static unsigned lastId = 0;
    // The number is used up only when playing starts: after sound 1, a failed attempt with 2
    // leaves 2 for the next one. Counting from 1 keeps 0 free to mean that nothing was started.
    if (sound.eventId != nullptr && Play(lastId + 1, sound)) {
        id_ = ++lastId;
    }
#else
    (void)sound;
#endif
}

DialogSound::~DialogSound()
{
#ifdef TABULARI_HAVE_CANBERRA
    // A nonzero id also proves that the context exists, since Play fails without one.
    if (id_ != 0) {
        ca_context_cancel(SoundContext(), id_);
    }
#endif
}

} // namespace tabulari
